#pragma once
// Start (the page) and the save-configuration command.
#include <QObject>
#include <QString>
#include <string>

#include "ui/commands/pagejob.h"

class QPlainTextEdit;

namespace mirel {

struct MainWidgets;
class ConfigPage;
class LinkViews;
class Prompter;
class WindowSettings;

class PageCommands : public QObject {
    Q_OBJECT
public:
    // `styleEditor` holds the style sheet text that goes into the page's head.
    PageCommands(std::string programFolder, LinkViews& views, const ConfigPage& config,
                 WindowSettings& settings, QPlainTextEdit* styleEditor, Prompter& prompter,
                 QObject* parent = nullptr);

    // Writes the page (throws).
    void Start();
    // The Start command: a large catalogue is written in a worker while the window
    // goes on; the views are shown again and an error is shown once it has ended.
    void StartCommand();
    // A page is being written in the worker.
    bool busy() const { return job_.busy(); }
    PageJob& job() { return job_; }
    // The [Main] keys and the style sheet (throws); nothing before the settings were read.
    void SaveConfig();

    // Runs its commands from the window's actions and controls.
    void connectTo(const MainWidgets& u);

signals:
    // After each Start: the page's path, or the error's message.
    void pageWritten(const QString& path);
    void pageFailed(const QString& message);
    // What another command did, for the status bar.
    void said(const QString& text);

public slots:
    // Start: writes the page.
    void btStartClick();
    // Saves the settings and the style sheet.
    void btSaveClick();

private:
    PageInput pageInput(std::vector<std::string>& css) const;

    std::string folder_;
    LinkViews& views_;
    const ConfigPage& config_;
    WindowSettings& settings_;
    QPlainTextEdit* styleEditor_;
    Prompter& prompter_;
    PageJob job_;
};

}  // namespace mirel
