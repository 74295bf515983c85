// The window with large sections, in one process on the offscreen platform (unless
// QT_QPA_PLATFORM says otherwise): showing a section of 100,000 links and Start with
// it selected, against the floor of the same catalogue (read(2) piece by piece through
// one buffer not cleared first, write(2) of as many bytes, one fsync); the text tab of a section of
// 1,000,000 links, to its first screen and in memory against the section's bytes;
// links with very long fields; and the window's memory with the big section shown,
// against the catalogue file's size. Every figure is taken in the same run; a ratio
// counter sits beside its limit.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "benchutil.h"
#include "catalogue/document.h"
#include "page/page.h"
#include "platform/files/textfile.h"
#include "platform/stores/registry.h"
#include "ui/commands/pagecommands.h"
#include "ui/desktop.h"
#include "ui/prompter.h"
#include "ui/text/textview.h"
#include "ui/views/linkviews.h"
#include "ui/window/app.h"
#include "ui/window/mainwindow.h"

namespace {

using mirel::bench::seconds;

using mirel::bench::linkLine;

// Sections "Small" (1,000 links) and "Big" (`big` links), or only "Small"; a big
// link's description is made `descBytes` long when that is given.
void writeCatalogue(const std::string& path, int big, std::size_t descBytes = 0) {
    std::mt19937 rng(3);
    std::vector<std::string> lines{"[Small]"};
    for (int i = 0; i < 1000; ++i) lines.push_back(linkLine(rng, i));
    lines.emplace_back();
    if (big > 0) {
        lines.emplace_back("[Big]");
        for (int i = 0; i < big; ++i) {
            std::string l = linkLine(rng, i);
            if (descBytes > 0)
                l = l.substr(0, l.find('|', l.find('|') + 1)) + "|" + std::string(descBytes, 'd');
            lines.push_back(std::move(l));
        }
        lines.emplace_back();
    }
    mirel::writeLines(path, lines);
}

// Errors would show as boxes; a benchmark only counts them.
class CountingPrompter : public mirel::QtPrompter {
public:
    int errors = 0;
    void errorBox(const QString&) override { ++errors; }
    void message(const QString&) override { ++errors; }
};

struct Window {
    std::string dir;
    CountingPrompter prompter;
    mirel::QtDesktop desktop;
    std::unique_ptr<mirel::RegistryStore> registry;
    std::unique_ptr<mirel::TForm1> form;

    bool removes = true;  // the folder goes with the window

    // `big` < 0: the catalogue is there already, and the folder stays.
    explicit Window(const std::string& folder, int big, std::size_t descBytes = 0)
        : dir(folder), removes(big >= 0) {
        std::filesystem::create_directories(dir);
        if (big >= 0) writeCatalogue(dir + "main.tex", big, descBytes);
        std::ofstream(dir + "mirel.ini") << "[Main]\r\nFile=" << dir << "links.htm\r\n";
        registry = std::make_unique<mirel::RegistryStore>(dir + "registry.reg");
        form = mirel::createWindows(dir, prompter, desktop, *registry);
        form->resize(900, 600);
        form->show();
        settle();
    }
    ~Window() {
        form->hide();
        form.reset();
        if (removes) std::filesystem::remove_all(dir);
    }
    // Everything queued runs, Start's worker included, and the window is painted.
    void settle() {
        while (form->pageCommands().busy())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        QApplication::processEvents();
        form->repaint();
    }
    void showSection(int i) {
        mirel::LinkViews& v = form->views();
        v.selectSection(i);
        v.mainClick();
        settle();
    }
    QWidget* find(const char* name) { return form->findChild<QWidget*>(QLatin1String(name)); }
    // Start; adds to `blocked` the time the window's thread spent in it (the command
    // itself and the report when the worker is done), not the wait for the worker.
    void start(double& blocked) {
        blocked +=
            seconds([&] { form->findChild<QAction*>(QStringLiteral("mnStart"))->trigger(); });
        while (form->pageCommands().busy()) {
            blocked += seconds([] { QApplication::processEvents(); });
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 1);
        }
        settle();
    }
};

// The longest time, in seconds, that the window's thread went without handling its
// events while `f` ran: what a user sees as the window freezing.
template <class F>
double longestFreeze(F&& f) {
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longest = 0;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(0);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    clock.start();
    tick.start();
    f();
    longest = std::max(longest, clock.nsecsElapsed() - last);
    return static_cast<double>(longest) / 1e9;
}

long rssBytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, rss = 0;
    statm >> pages >> rss;
    return rss * sysconf(_SC_PAGESIZE);
}

constexpr int kBig = 100000;

// Above the window with a 1,000-link section: the window with a 100,000-link section
// loaded and shown.
void BM_WindowMemoryBigSection(benchmark::State& state) {
    const std::string dir = mirel::bench::benchDir("uiscale") + "mem/";
    double ratio = 0, fileMB = 0, deltaMB = 0;
    for (auto _ : state) {
        Window w(dir, 0);
        w.showSection(0);
        malloc_trim(0);
        const long before = rssBytes();
        writeCatalogue(dir + "main.tex", kBig);
        const double file = static_cast<double>(std::filesystem::file_size(dir + "main.tex"));
        w.form->views().LoadMain();
        w.showSection(1);
        malloc_trim(0);
        const long after = rssBytes();
        deltaMB = static_cast<double>(after - before) / 1e6;
        fileMB = file / 1e6;
        ratio = static_cast<double>(after - before) / file;
    }
    state.counters["file_MB"] = fileMB;
    state.counters["above_empty_MB"] = deltaMB;
    state.counters["ratio_to_file"] = ratio;
    state.counters["limit"] = 1.3;
}
BENCHMARK(BM_WindowMemoryBigSection)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ShowAndStartBigSection(benchmark::State& state) {
    const std::string dir = mirel::bench::benchDir("uiscale") + "show/";
    Window w(dir, kBig);
    double small = 0, big = 0, start = 0, startGrid = 0, write = 0, textShow = 0, textLeave = 0;
    double blocked = 0, textFreeze = 0, startFreeze = 0;
    for (auto _ : state) {
        w.showSection(1);
        small += seconds([&] { w.showSection(0); });
        big += seconds([&] { w.showSection(1); });
        start += seconds(
            [&] { startFreeze = std::max(startFreeze, longestFreeze([&] { w.start(blocked); })); });
        // Start with the grid focused takes the grid back first.
        w.find("grid")->setFocus();
        startGrid += seconds([&] { w.start(blocked); });
        w.find("btStart")->setFocus();
        // Bringing up the text view, and leaving it unchanged.
        auto* pg1 = w.form->findChild<QTabWidget*>(QStringLiteral("pg1"));
        textShow += seconds([&] {
            textFreeze = std::max(textFreeze, longestFreeze([&] {
                                      pg1->setCurrentWidget(w.find("tbText"));
                                      w.settle();
                                  }));
        });
        textLeave += seconds([&] {
            w.form->views().tbTextExit();
            w.settle();
        });
        pg1->setCurrentWidget(w.find("tbGrid"));
        w.settle();

        write += seconds([&] { mirel::bench::plainCopy(dir + "main.tex", dir + "plain.htm"); });
    }
    const double n = static_cast<double>(state.iterations());
    const double base = write;
    state.counters["show_1k_ms"] = small / n * 1e3;
    state.counters["show_100k_ms"] = big / n * 1e3;
    state.counters["start_100k_ms"] = start / n * 1e3;
    state.counters["start_grid_100k_ms"] = startGrid / n * 1e3;
    state.counters["start_ui_blocked_ms"] = blocked / n / 2 * 1e3;
    state.counters["floor_ms"] = write / n * 1e3;
    state.counters["text_show_100k_ms"] = textShow / n * 1e3;
    state.counters["text_leave_100k_ms"] = textLeave / n * 1e3;
    state.counters["show_ratio"] = big / base;
    state.counters["start_ratio"] = start / base;
    state.counters["start_grid_ratio"] = startGrid / base;
    state.counters["limit"] = 5;
    state.counters["text_show_longest_freeze_ms"] = textFreeze * 1e3;
    state.counters["start_longest_freeze_ms"] = startFreeze * 1e3;
    state.counters["freeze_limit_ms"] = 100;
    if (w.prompter.errors) state.SkipWithError("the window reported an error");
}
BENCHMARK(BM_ShowAndStartBigSection)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// Notes when a widget has been painted.
class PaintProbe : public QObject {
public:
    bool painted = false;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) painted = true;
        return false;
    }
};

// The time from bringing up the text tab to the end of its first paint.
double textFirstScreen(Window& w) {
    auto* pg1 = w.form->findChild<QTabWidget*>(QStringLiteral("pg1"));
    auto* text = w.form->findChild<mirel::TextView*>(QStringLiteral("text"));
    PaintProbe probe;
    text->viewport()->installEventFilter(&probe);
    const double s = seconds([&] {
        pg1->setCurrentWidget(w.find("tbText"));
        while (!probe.painted) QApplication::processEvents(QEventLoop::AllEvents, 5);
    });
    text->viewport()->removeEventFilter(&probe);
    return s;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The text tab of a section of 1,000,000 links: from the click to its first screen,
// and what the view holds beyond the window with the grid shown, against the
// section's bytes.
void BM_TextTabMillion(benchmark::State& state) {
    const std::string dir = mirel::bench::benchDir("uiscale") + "text/";
    Window w(dir, 1000000);
    auto* pg1 = w.form->findChild<QTabWidget*>(QStringLiteral("pg1"));
    const double bytes = static_cast<double>(w.form->document().sections().at(1).links.byteCount());
    std::vector<double> ms, memory;
    for (auto _ : state) {
        w.showSection(0);
        w.showSection(1);
        pg1->setCurrentWidget(w.find("tbGrid"));
        w.settle();
        malloc_trim(0);
        const long before = rssBytes();
        ms.push_back(textFirstScreen(w) * 1e3);
        w.settle();
        malloc_trim(0);
        memory.push_back(static_cast<double>(rssBytes() - before) / bytes);
        pg1->setCurrentWidget(w.find("tbGrid"));
        w.settle();
    }
    state.counters["first_screen_ms"] = median(ms);
    state.counters["first_screen_ms_max"] = *std::max_element(ms.begin(), ms.end());
    state.counters["first_screen_limit_ms"] = 100;
    state.counters["view_to_section_bytes"] = median(memory);
    state.counters["view_limit"] = 1.5;
    if (w.prompter.errors) state.SkipWithError("the window reported an error");
}
BENCHMARK(BM_TextTabMillion)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// Long fields: arg 0, 30 links with 1 MB descriptions; arg 1, 100 links with 100 KB
// ones. The window's start beyond a window with short links in their place, the
// longest freeze of Start (F2) and of a focus change, the text tab's first screen and
// the close.
void BM_LongLines(benchmark::State& state) {
    const bool mega = state.range(0) == 0;
    const int links = mega ? 30 : 100;
    const std::size_t desc = mega ? 1 << 20 : 100 * 1024;
    state.SetLabel(mega ? "30 x 1 MB" : "100 x 100 KB");
    const std::string base = mirel::bench::benchDir("uiscale");
    std::vector<double> startExtra, f2, focusChange, text, close;
    for (auto _ : state) {
        // Each catalogue written first: only the window's own start is timed.
        std::filesystem::create_directories(base + "short");
        std::filesystem::create_directories(base + "long");
        writeCatalogue(base + "short/main.tex", links);
        writeCatalogue(base + "long/main.tex", links, desc);
        { const Window warm(base + "short/", -1); }  // warms fonts and caches
        const double shortStart = seconds([&] { const Window once(base + "short/", -1); });
        std::unique_ptr<Window> w;
        const double longStart = seconds([&] { w = std::make_unique<Window>(base + "long/", -1); });
        startExtra.push_back((longStart - shortStart) * 1e3);
        w->showSection(1);
        double blocked = 0;
        f2.push_back(longestFreeze([&] { w->start(blocked); }) * 1e3);
        focusChange.push_back(longestFreeze([&] {
                                  w->find("grid")->setFocus();
                                  w->settle();
                                  w->find("zag")->setFocus();
                                  w->settle();
                              }) *
                              1e3);
        text.push_back(textFirstScreen(*w) * 1e3);
        close.push_back(seconds([&] { w->form->close(); }) * 1e3);
        if (w->prompter.errors) state.SkipWithError("the window reported an error");
    }
    state.counters["start_beyond_short_ms"] = median(startExtra);
    state.counters["f2_longest_freeze_ms"] = median(f2);
    state.counters["focus_change_freeze_ms"] = median(focusChange);
    state.counters["text_first_screen_ms"] = median(text);
    state.counters["close_ms"] = median(close);
    state.counters["freeze_limit_ms"] = 100;
}
BENCHMARK(BM_LongLines)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(mirel::bench::benchDir("uiscale"));
    return 0;
}
