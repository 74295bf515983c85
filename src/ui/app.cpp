#include "ui/app.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include "platform/registry.h"
#include "ui/desktop.h"
#include "ui/entrydialogs.h"
#include "ui/mainwindow.h"
#include "ui/prompter.h"

namespace mirel {

namespace {

// For measuring start-up: ends the loop at the window's first paint.
class FirstPaintExit : public QObject {
public:
    explicit FirstPaintExit(QWidget* window) : window_(window) {}

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->window() == window_)
            QCoreApplication::exit(0);
        return false;
    }

private:
    QWidget* window_;
};

}  // namespace

std::unique_ptr<TForm1> createWindows(const std::string& programFolder, Prompter& prompter,
                                      Desktop& desktop, RegistryStore& registry) {
    auto form = std::make_unique<TForm1>(programFolder, prompter, desktop, registry);
    EntryDialogs dialogs;
    dialogs.newRazdel = new TfrNewRazdel(prompter, form.get());
    dialogs.newAddr = new TfrNewAddr(form.get());
    dialogs.addToRazd = new TfrAddToRazd(form.get());
    form->setEntryDialogs(dialogs);
    return form;
}

int runWindow(int& argc, char** argv, const std::string& programFolder) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("mirel"));
    QtPrompter prompter;
    QtDesktop desktop;
    RegistryStore registry;
    std::unique_ptr<TForm1> form = createWindows(programFolder, prompter, desktop, registry);
    std::unique_ptr<FirstPaintExit> probe;
    if (qEnvironmentVariableIsSet("MIREL_EXIT_AT_FIRST_PAINT")) {
        probe = std::make_unique<FirstPaintExit>(form.get());
        app.installEventFilter(probe.get());
    }
    form->show();
    return app.exec();
}

}  // namespace mirel
