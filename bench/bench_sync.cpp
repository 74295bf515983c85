// The sync of program folders through git, against what git alone does for the same
// commits:
//  - a sync of two 100,000-link catalogues that differ in 100 places (50 edited on each
//    side since they last agreed): commit, fetch, Mirel's merge, the merge commit, push
//    and the files written, against plain `git fetch` + `git push` of the same commits
//    (the merged catalogue's blob made beforehand: the floor is the transport alone);
//  - one save of a 100,000-link catalogue that becomes a commit, against the same save
//    in a folder that is no repository.
// Each figure is the median of several rounds, with the fastest and slowest beside it,
// on the disk ($MIREL_BENCH_DIR, else /tmp): git's own writes are part of the work.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "benchutil.h"
#include "catalogue/catalogue.h"
#include "catalogue/document.h"
#include "catalogue/merge/catalogue_merge.h"
#include "platform/files/textfile.h"
#include "sync/repo.h"
#include "sync/savecommit.h"
#include "sync/syncjobs.h"

namespace {

using mirel::bench::seconds;

constexpr int kLinks = 100000;
constexpr int kSections = 100;
constexpr int kRounds = 9;

std::string scratch() {
    static const std::string dir = [] {
        const char* env = std::getenv("MIREL_BENCH_DIR");
        std::string d = std::string(env ? env : "/tmp") + "/mirel-bench-sync-" +
                        std::to_string(::getpid()) + "/";
        std::filesystem::create_directories(d + "home");
        // Git's configuration of the benchmark's own: no user's settings, and no upkeep
        // of the repositories in the middle of a timed round.
        ::setenv("HOME", (d + "home").c_str(), 1);
        ::setenv("GIT_CONFIG_GLOBAL", (d + "home/gitconfig").c_str(), 1);
        ::setenv("GIT_CONFIG_NOSYSTEM", "1", 1);
        ::setenv("GIT_CONFIG_COUNT", "2", 1);
        ::setenv("GIT_CONFIG_KEY_0", "gc.auto", 1);
        ::setenv("GIT_CONFIG_VALUE_0", "0", 1);
        ::setenv("GIT_CONFIG_KEY_1", "maintenance.auto", 1);
        ::setenv("GIT_CONFIG_VALUE_1", "false", 1);
        return d;
    }();
    return dir;
}

struct Figures {
    std::vector<double> v;
    double median() {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0 : v[v.size() / 2];
    }
    double min() { return v.empty() ? 0 : *std::min_element(v.begin(), v.end()); }
    double max() { return v.empty() ? 0 : *std::max_element(v.begin(), v.end()); }
};

// The median, fastest and slowest of a figure, in milliseconds.
void report(benchmark::State& state, const std::string& name, Figures& f) {
    state.counters[name + "_ms"] = f.median() * 1e3;
    state.counters[name + "_min_ms"] = f.min() * 1e3;
    state.counters[name + "_max_ms"] = f.max() * 1e3;
}

// `count` link lines of the catalogue's bytes given new titles, the lines chosen among
// those whose position modulo 2 is `side`, so the two sides never edit the same link.
std::string edited(const std::string& bytes, std::mt19937& rng, int count, int side, int round) {
    std::vector<std::string> lines = mirel::splitLines(bytes);
    std::vector<std::size_t> links;
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (!lines[i].empty() && lines[i][0] != '[' && i % 2 == static_cast<std::size_t>(side))
            links.push_back(i);
    for (int k = 0; k < count; ++k) {
        std::string& l = lines[links[rng() % links.size()]];
        const std::size_t bar = l.find('|');
        l = l.substr(0, bar) + "|Edited in round " + std::to_string(round) + " on side " +
            std::to_string(side);
    }
    return mirel::joinLines(lines);
}

// A remote and two program folders on it; A started the history, B joined it.
struct Machines {
    std::string dir, remote, a, b;
    explicit Machines(const std::string& name) : dir(scratch() + name + "/") {
        remote = dir + "remote.git";
        a = dir + "a/";
        b = dir + "b/";
        std::filesystem::create_directories(a);
        std::filesystem::create_directories(b);
        mirel::bench::plainWrite(a + "main.tex", mirel::bench::catalogueBytes(kSections, kLinks),
                                 false);
        if (std::system(("git init -q --bare -b main " + remote).c_str()) != 0) std::abort();
        mirel::syncInitJob(a, remote);
        mirel::syncInitJob(b, remote);
    }
    // A's 50 edits, synced; B's 50 edits, committed.
    void prepareRound(std::mt19937& rng, int round) {
        mirel::replaceFile(a + "main.tex",
                           edited(mirel::readFileBytes(a + "main.tex"), rng, 50, 0, round));
        mirel::syncJob(a, false);
        mirel::replaceFile(b + "main.tex",
                           edited(mirel::readFileBytes(b + "main.tex"), rng, 50, 1, round));
        mirel::Git git(b);
        mirel::Repository repo(git);
        mirel::Syncer(repo).commitChanges("main.tex");
    }
};

void BM_SyncAgainstFetchPush(benchmark::State& state) {
    Machines sync("sync"), plain("plain");
    std::mt19937 rngSync(7), rngPlain(7);  // both see the same edits
    Figures ours, floor;
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            sync.prepareRound(rngSync, round);
            ours.v.push_back(seconds([&] { mirel::syncJob(sync.b, false); }));

            // The same commits by git alone: B's edit, and a merge commit holding the
            // catalogue the merge gives, made ready before the clock runs.
            plain.prepareRound(rngPlain, round);
            mirel::Git git(plain.b);
            mirel::Repository repo(git);
            const std::string mine = repo.head();
            const std::string base = repo.refCommit("refs/remotes/origin/main");
            const std::string theirs =
                mirel::firstLine(mirel::Git(plain.a).check({"rev-parse", "HEAD"}));
            const std::string merged =
                mirel::mergeCatalogues(*repo.fileAt(repo.mergeBase(mine, base), "main.tex"),
                                       mirel::readFileBytes(plain.b + "main.tex"),
                                       mirel::readFileBytes(plain.a + "main.tex"))
                    .merged;
            mirel::Tree tree = repo.tree(mine);
            tree["main.tex"].id = repo.writeBlob(merged);
            const std::string treeId = repo.writeTree(tree);
            // Written as an object of its own: its second parent arrives with the fetch.
            const std::string commit = mirel::firstLine(
                git.check({"hash-object", "-t", "commit", "-w", "--stdin"},
                          "tree " + treeId + "\nparent " + mine + "\nparent " + theirs +
                              "\nauthor b <b@b> 1700000000 +0000\ncommitter b <b@b> 1700000000 "
                              "+0000\n\nm\n"));
            floor.v.push_back(seconds([&] {
                git.check({"fetch", "--quiet", "--no-tags", "origin"});
                git.check({"push", "--quiet", "origin", commit + ":refs/heads/main"});
            }));
            // B then holds the merge as a sync leaves it.
            mirel::replaceFile(plain.b + "main.tex", merged);
            repo.moveBranch(commit, mine);
            repo.setIndex(commit);
        }
    }
    report(state, "sync", ours);
    report(state, "fetch_push", floor);
    state.counters["ratio"] = ours.median() / floor.median();
    std::error_code ec;
    std::filesystem::remove_all(sync.dir, ec);
    std::filesystem::remove_all(plain.dir, ec);
}
BENCHMARK(BM_SyncAgainstFetchPush)->Iterations(1)->Unit(benchmark::kMillisecond);

// One link changed and saved: in a repository the save is also a commit.
void BM_SaveAsCommit(benchmark::State& state) {
    const std::string repoDir = scratch() + "commit/", plainDir = scratch() + "save/";
    for (const std::string& d : {repoDir, plainDir}) {
        std::filesystem::create_directories(d);
        mirel::bench::plainWrite(d + "main.tex", mirel::bench::catalogueBytes(kSections, kLinks),
                                 false);
    }
    mirel::syncInitJob(repoDir, std::nullopt);
    Figures committed, saved;
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            for (const std::string& d : {repoDir, plainDir}) {
                mirel::CatalogueDocument doc(d);
                doc.LoadRazdels();
                mirel::SaveCommitter committer(d);
                committer.watch(doc);
                mirel::LinkLines links = doc.sections().at(round).links;
                links.push_back("https://new.example.org/" + std::to_string(round) + "|New");
                doc.catalogue().setLinks(round, std::move(links));
                (d == repoDir ? committed : saved).v.push_back(seconds([&] { doc.SaveMain(); }));
            }
        }
    }
    report(state, "save_commit", committed);
    report(state, "save_only", saved);
    std::error_code ec;
    std::filesystem::remove_all(repoDir, ec);
    std::filesystem::remove_all(plainDir, ec);
}
BENCHMARK(BM_SaveAsCommit)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
