#pragma once
// Every box, question and standard dialog the window shows goes through a Prompter,
// and every modal dialog of the program is run by it, so that tests can answer them.
#include <QColor>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <memory>
#include <optional>

class QDialog;

namespace mirel {

class ProgressView;

struct FileDialogRequest {
    QString caption;
    QString path;  // initial folder, or folder and file name
    QString filter;
    QString defaultSuffix;
};

class Prompter {
public:
    virtual ~Prompter() = default;

    // The window the boxes belong to.
    void setParentWindow(QWidget* w) { parent_ = w; }
    QWidget* parentWindow() const { return parent_; }

    // A failure, with the message of the error.
    virtual void errorBox(const QString& text) = 0;
    // A message with an OK button.
    virtual void message(const QString& text) = 0;
    // A question with Yes and No; true for Yes.
    virtual bool confirm(const QString& text) = 0;
    // A question with buttons of its own (the first is the default, the last answers
    // Escape); the index of the button pressed, -1 when none was.
    virtual int choose(const QString& text, const QStringList& buttons) = 0;
    // A Yes/No question with No as the default button.
    virtual bool confirmDefaultNo(const QString& text) { return confirm(text); }
    // A line of text; nothing when cancelled.
    virtual std::optional<QString> input(const QString& caption, const QString& prompt,
                                         const QString& initial) = 0;
    // The chosen file; empty when cancelled.
    virtual QString openFile(const FileDialogRequest& request) = 0;
    virtual QString saveFile(const FileDialogRequest& request) = 0;
    // The chosen folder; empty when cancelled.
    virtual QString folder(const QString& caption, const QString& start) = 0;
    virtual std::optional<QColor> colour(const QColor& initial) = 0;

    // Runs a dialog of the program modally; returns its result (QDialog::Accepted
    // or QDialog::Rejected).
    virtual int runModal(QDialog& dialog) = 0;

    // The progress of a long job, with a Cancel button; it goes away when the view
    // is destroyed.
    virtual std::unique_ptr<ProgressView> progress(const QString& label) = 0;

private:
    QPointer<QWidget> parent_;
};

// The real boxes and dialogs.
class QtPrompter : public Prompter {
public:
    void errorBox(const QString& text) override;
    void message(const QString& text) override;
    bool confirm(const QString& text) override;
    int choose(const QString& text, const QStringList& buttons) override;
    bool confirmDefaultNo(const QString& text) override;
    std::optional<QString> input(const QString& caption, const QString& prompt,
                                 const QString& initial) override;
    QString openFile(const FileDialogRequest& request) override;
    QString saveFile(const FileDialogRequest& request) override;
    QString folder(const QString& caption, const QString& start) override;
    std::optional<QColor> colour(const QColor& initial) override;
    int runModal(QDialog& dialog) override;
    // Shown after half a second: a quick job shows no dialog at all.
    std::unique_ptr<ProgressView> progress(const QString& label) override;
};

}  // namespace mirel
