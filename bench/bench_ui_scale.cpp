// The window with large sections, in one process on the offscreen platform (unless
// QT_QPA_PLATFORM says otherwise): showing a section of 100,000 links and Start with
// it selected, against showing a section of 1,000 links plus writing the page; and
// the window's memory with the big section shown, against the catalogue file's size.
// Every figure is taken in the same run; a ratio counter sits beside its limit.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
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
#include "platform/registry.h"
#include "platform/textfile.h"
#include "ui/app.h"
#include "ui/desktop.h"
#include "ui/linkviews.h"
#include "ui/mainwindow.h"
#include "ui/pagecommands.h"
#include "ui/prompter.h"

namespace {

using mirel::bench::seconds;

std::string linkLine(std::mt19937& rng, int i) {
    static const char* words[] = {"news",  "search", "weather", "maps",  "docs",
                                  "music", "video",  "travel",  "books", "science"};
    std::string line = "https://www.example.org/" + std::string(words[rng() % 10]) + "/" +
                       std::to_string(i) + "/index.html?ref=" + std::to_string(rng() % 1000) +
                       "|The " + words[rng() % 10] + " page " + std::to_string(i);
    if (i % 3 == 0) line += std::string("|A short description of ") + words[rng() % 10];
    return line;
}

// Sections "Small" (1,000 links) and "Big" (`big` links), or only "Small".
void writeCatalogue(const std::string& path, int big) {
    std::mt19937 rng(3);
    std::vector<std::string> lines{"[Small]"};
    for (int i = 0; i < 1000; ++i) lines.push_back(linkLine(rng, i));
    lines.emplace_back();
    if (big > 0) {
        lines.emplace_back("[Big]");
        for (int i = 0; i < big; ++i) lines.push_back(linkLine(rng, i));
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

    explicit Window(const std::string& folder, int big) : dir(folder) {
        std::filesystem::create_directories(dir);
        writeCatalogue(dir + "main.tex", big);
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
        std::filesystem::remove_all(dir);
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
    state.counters["limit"] = 3;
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

        mirel::PageInput in = mirel::pageInputFor(w.form->document());
        write += seconds([&] { mirel::writePage(in, dir + "plain.htm"); });
    }
    const double n = static_cast<double>(state.iterations());
    const double base = small + write;
    state.counters["show_1k_ms"] = small / n * 1e3;
    state.counters["show_100k_ms"] = big / n * 1e3;
    state.counters["start_100k_ms"] = start / n * 1e3;
    state.counters["start_grid_100k_ms"] = startGrid / n * 1e3;
    state.counters["start_ui_blocked_ms"] = blocked / n / 2 * 1e3;
    state.counters["page_write_ms"] = write / n * 1e3;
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
