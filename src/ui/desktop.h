#pragma once
// Side effects on the system (not questions to the user) go through a Desktop, so
// that tests see them instead of opening a browser or touching the real clipboard.
#include <QString>
#include <QUrl>

namespace mirel {

class Desktop {
public:
    virtual ~Desktop() = default;
    // Opens a link or a file with the program the system has for it.
    virtual void openUrl(const QUrl& url) = 0;
    // The clipboard's plain text; empty when it holds none.
    virtual QString clipboardText() const = 0;
    virtual void setClipboardText(const QString& text) = 0;
};

// The real desktop: QDesktopServices and QClipboard.
class QtDesktop : public Desktop {
public:
    void openUrl(const QUrl& url) override;
    QString clipboardText() const override;
    void setClipboardText(const QString& text) override;
};

}  // namespace mirel
