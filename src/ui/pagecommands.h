#pragma once
// Start (the page) and the save-configuration command.
#include <QObject>
#include <string>

class QPlainTextEdit;

namespace mirel {

class ConfigPage;
class LinkViews;
class Prompter;
struct WindowSession;

class PageCommands : public QObject {
    Q_OBJECT
public:
    // `styleEditor` holds the style sheet text that goes into the page's head.
    PageCommands(std::string programFolder, LinkViews& views, const ConfigPage& config,
                 WindowSession& session, QPlainTextEdit* styleEditor, Prompter& prompter,
                 QObject* parent = nullptr);

    // Writes the page (throws).
    void Start();
    // The [Main] keys and the style sheet (throws); nothing before the settings were read.
    void SaveConfig();

public slots:
    void btStartClick();
    void btSaveClick();

private:
    std::string folder_;
    LinkViews& views_;
    const ConfigPage& config_;
    WindowSession& session_;
    QPlainTextEdit* styleEditor_;
    Prompter& prompter_;
};

}  // namespace mirel
