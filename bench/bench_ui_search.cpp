// The window's search as a user meets it: the real window on a catalogue of 3,000,000
// links in 100 sections, a key typed into the search field, and the time from the key
// to the last repaint of the result list, with how many times the window was drawn
// in between. Run it under a virtual X server to see it as a user does:
//   xvfb-run -a env QT_QPA_PLATFORM=xcb build/bench/bench_ui_search
// The first key shows the result pane; a second key changes what it shows. The index
// is built when the field takes the focus, before the first key (as in the window).
// Limit: 50 ms from the key to the results painted.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "benchutil.h"
#include "platform/stores/registry.h"
#include "ui/desktop.h"
#include "ui/prompter.h"
#include "ui/window/app.h"
#include "ui/window/mainwindow.h"

namespace {

using mirel::bench::Spread;

// Counts the window's draws and the result list's paints, and when the last came.
class PaintWatch : public QObject {
public:
    PaintWatch(QWidget* window, QWidget* list) : window_(window), list_(list) {
        qApp->installEventFilter(this);
        clock_.start();
    }
    ~PaintWatch() override { qApp->removeEventFilter(this); }
    void reset() {
        draws = 0;
        listPaints = 0;
        lastListPaint = -1;
        clock_.restart();
    }
    double sinceStart() const { return static_cast<double>(clock_.nsecsElapsed()) / 1e9; }
    int draws = 0, listPaints = 0;
    double lastListPaint = -1;

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::UpdateRequest && o == window_) ++draws;
        if (e->type() == QEvent::Paint && o->isWidgetType()) {
            for (auto* w = static_cast<QWidget*>(o); w; w = w->parentWidget())
                if (w == list_) {
                    ++listPaints;
                    lastListPaint = sinceStart();
                    break;
                }
        }
        return false;
    }

private:
    QWidget* window_;
    QWidget* list_;
    QElapsedTimer clock_;
};

struct SearchWindow {
    std::string dir = mirel::bench::benchDir("uisearch") + "folder/";
    mirel::QtPrompter prompter;
    mirel::QtDesktop desktop;
    std::unique_ptr<mirel::RegistryStore> registry;
    std::unique_ptr<mirel::TForm1> form;
    QLineEdit* field = nullptr;
    QTableView* list = nullptr;
    QLabel* count = nullptr;

    SearchWindow() {
        std::filesystem::create_directories(dir);
        mirel::bench::plainWrite(dir + "main.tex", mirel::bench::catalogueBytes(100, 3000000),
                                 false);
        std::ofstream(dir + "mirel.ini") << "[Main]\r\nFile=" << dir << "links.htm\r\n";
        registry = std::make_unique<mirel::RegistryStore>(dir + "registry.reg");
        form = mirel::createWindows(dir, prompter, desktop, *registry);
        form->show();
        field = form->findChild<QLineEdit*>(QStringLiteral("SearchField"));
        list = form->findChild<QTableView*>(QStringLiteral("SearchResults"));
        count = form->findChild<QLabel*>(QStringLiteral("SearchCount"));
        field->setFocus();
        // The index is built on the focus; a search that comes back says it is ready.
        type("zzzqqq");
        waitForCount();
        clear();
    }
    ~SearchWindow() {
        form->hide();
        form.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    void key(QChar c) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(field, &press);
        QApplication::sendEvent(field, &release);
    }
    void type(const QString& text) {
        for (QChar c : text) key(c);
    }
    void clear() {
        field->clear();
        settle(0.2);
    }
    void waitForCount() {
        while (!count->isVisible()) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        settle(0.2);
    }
    // Events handled for `seconds`, so what a step started has ended.
    static void settle(double seconds) {
        QElapsedTimer clock;
        clock.start();
        while (clock.nsecsElapsed() < static_cast<qint64>(seconds * 1e9))
            QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
};

SearchWindow& window() {
    static SearchWindow* w = new SearchWindow;
    return *w;
}

// `first`: the key that shows the pane (the field was empty); else a key after `before`.
void BM_SearchKey(benchmark::State& state, const char* before, const char* keyText) {
    SearchWindow& w = window();
    PaintWatch watch(w.form.get(), w.list);
    Spread ms, draws;
    for (auto _ : state) {
        w.clear();
        w.type(QString::fromUtf8(before));
        if (*before) w.waitForCount();
        const QString key = QString::fromUtf8(keyText);
        watch.reset();
        for (QChar c : key) w.key(c);
        // Until the results stand on screen and nothing has been drawn for a while.
        while (watch.lastListPaint < 0 || watch.sinceStart() - watch.lastListPaint < 0.3)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        ms.add(watch.lastListPaint);
        draws.add(watch.draws);
    }
    ms.report(state, "key_to_results_painted_ms", 1e3);
    state.counters["limit_ms"] = 50;
    draws.report(state, "window_draws");
}
BENCHMARK_CAPTURE(BM_SearchKey, first_key_one_letter, "", "w")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_SearchKey, first_key_no_match, "", "q")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_SearchKey, next_key_common, "weathe", "r")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_SearchKey, next_key_rare, "page 276543", "2")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_SearchKey, next_key_no_match, "zzzqq", "q")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    std::filesystem::remove_all(mirel::bench::benchDir("uisearch"), ec);
    std::_Exit(0);  // the window of 3,000,000 links is not freed line by line
}
