// The window's reaction to another writer's change of a catalogue of 1,000,000 links
// in 1,000 sections: the file is replaced (as a sync client does, by a rename) with a
// version changed in 500 places, and the window merges it in, shows it and saves it.
// The figure is the longest time the window's thread went without handling its events
// from the replace until the merge is saved: what a user sees as a freeze. Median and
// spread over the runs.
//
// The program folder lies on the disk where the build folder is ($MIREL_BENCH_DIR,
// else beside this program), never on a RAM disk.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "benchutil.h"
#include "platform/stores/registry.h"
#include "ui/desktop.h"
#include "ui/prompter.h"
#include "ui/window/app.h"
#include "ui/window/mainwindow.h"

namespace fs = std::filesystem;

namespace {

class CountingPrompter : public mirel::QtPrompter {
public:
    int shown = 0;
    void errorBox(const QString&) override { ++shown; }
    void message(const QString&) override { ++shown; }
    bool confirm(const QString&) override { return ++shown, true; }
    bool confirmDefaultNo(const QString&) override { return ++shown, true; }
};

std::string diskDir() {
    static const std::string dir = [] {
        const char* env = std::getenv("MIREL_BENCH_DIR");
        const std::string base =
            env ? std::string(env) : fs::read_symlink("/proc/self/exe").parent_path().string();
        std::string d = base + "/mirel-bench-uimerge-" + std::to_string(::getpid()) + "/";
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

// The base with `n` titles changed, one in every so many links, and a new link after
// each.
std::string changedVersion(const std::string& base, int n, int round) {
    std::string out;
    out.reserve(base.size() + 64 * static_cast<std::size_t>(n));
    std::size_t at = 0, line = 0;
    const std::size_t every = 1000000 / static_cast<std::size_t>(n);
    while (at < base.size()) {
        const std::size_t e = base.find("\r\n", at);
        std::string_view l(base.data() + at, e - at);
        ++line;
        if (line % every == 0 && !l.empty() && l[0] != '[') {
            out.append(l.substr(0, l.find('|')));
            out += "|changed " + std::to_string(round) + "\r\n";
            out += "https://new.example/" + std::to_string(round) + "/" + std::to_string(line) +
                   "|New\r\n";
        } else {
            out.append(l);
            out += "\r\n";
        }
        at = e + 2;
    }
    return out;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void BM_WindowMergesAnOutsideChange(benchmark::State& state) {
    const std::string dir = diskDir();
    const std::string base = mirel::bench::catalogueBytes(1000, 1000000);
    mirel::bench::plainWrite(dir + "main.tex", base);
    CountingPrompter prompter;
    mirel::QtDesktop desktop;
    mirel::RegistryStore registry(dir + "registry.reg");
    auto form = mirel::createWindows(dir, prompter, desktop, registry);
    form->resize(900, 600);
    form->show();
    QApplication::processEvents();
    QLabel* status = form->findChild<QLabel*>(QStringLiteral("StatusText"));
    std::vector<double> freezeMs, totalMs;
    int round = 0;
    for (auto _ : state) {
        ++round;
        state.PauseTiming();
        const std::string next = changedVersion(
            round == 1 ? base : mirel::bench::catalogueBytes(1000, 1000000), 500, round);
        mirel::bench::plainWrite(dir + "incoming.tex", next);
        status->clear();
        state.ResumeTiming();
        QElapsedTimer clock, total;
        qint64 last = 0, longest = 0;
        QTimer tick;
        tick.setTimerType(Qt::PreciseTimer);
        tick.setInterval(0);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            const qint64 now = clock.nsecsElapsed();
            longest = std::max(longest, now - last);
            last = now;
        });
        clock.start();
        total.start();
        tick.start();
        std::rename((dir + "incoming.tex").c_str(), (dir + "main.tex").c_str());
        while (!status->text().startsWith(QStringLiteral("Catalogue changed on disk")) &&
               total.elapsed() < 120000)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        longest = std::max(longest, clock.nsecsElapsed() - last);
        freezeMs.push_back(static_cast<double>(longest) / 1e6);
        totalMs.push_back(static_cast<double>(total.nsecsElapsed()) / 1e6);
        // The next round starts again from the base.
        state.PauseTiming();
        mirel::bench::plainWrite(dir + "incoming.tex", base);
        std::rename((dir + "incoming.tex").c_str(), (dir + "main.tex").c_str());
        status->clear();
        QElapsedTimer back;
        back.start();
        while (!status->text().startsWith(QStringLiteral("Catalogue changed on disk")) &&
               back.elapsed() < 120000)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        state.ResumeTiming();
    }
    state.counters["freeze_ms_median"] = median(freezeMs);
    state.counters["freeze_ms_min"] = *std::min_element(freezeMs.begin(), freezeMs.end());
    state.counters["freeze_ms_max"] = *std::max_element(freezeMs.begin(), freezeMs.end());
    state.counters["freeze_limit_ms"] = 100;
    state.counters["merged_and_saved_ms"] = median(totalMs);
    state.counters["boxes_shown"] = prompter.shown;
    form->hide();
    form.reset();
}
BENCHMARK(BM_WindowMergesAnOutsideChange)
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
    fs::remove_all(diskDir(), ec);
    return 0;
}
