// Remotes that cannot be synced with: each gets a message that names what is wrong,
// and nothing in the program folder is lost or changed by the attempt.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <thread>

#include "support/gitworld.h"
#include "sync/git.h"
#include "sync/syncjobs.h"

namespace mirel::test {
namespace {

// A web server on 127.0.0.1 that asks every request for a login and takes none.
class RefusingServer {
public:
    // Binds to port 0, so the system picks a free port, and reads the number back for `url()`. The
    // thread starts last, when the socket it polls is already listening.
    RefusingServer() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) ADD_FAILURE() << "no port";
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        ::listen(fd_, 16);
        thread_ = std::thread([this] { serve(); });
    }
    // The order matters: the flag ends the loop, the join waits for it, and only then is the
    // socket closed, so `serve()` never polls a closed descriptor.
    ~RefusingServer() {
        stop_ = true;
        thread_.join();
        ::close(fd_);
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/links.git"; }

private:
    void serve() {
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            // The 50 ms limit lets the loop look at `stop_` again when no client comes; without it
            // the destructor's join could wait forever.
            if (::poll(&p, 1, 50) <= 0) continue;
            const int c = ::accept(fd_, nullptr, nullptr);
            if (c < 0) continue;
            char buf[4096];
            // The request's head, then the refusal.
            const ssize_t got = ::read(c, buf, sizeof buf);
            // The 401 with a Basic challenge is what makes git want a login. The empty body and
            // the closed connection end each exchange, so a second try arrives as a new
            // connection.
            const std::string reply =
                "HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"links\"\r\n"
                "Content-Length: 0\r\nConnection: close\r\n\r\n";
            if (got >= 0 && ::write(c, reply.data(), reply.size()) < 0) {
                // The client went away: nothing to tell it.
            }
            ::close(c);
        }
    }
    int fd_ = -1, port_ = 0;
    // Atomic because the test's thread sets it while the server's thread reads it.
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// One row of the table: how to make the remote, and the kind and words of the error it must lead
// to.
struct BadRemote {
    const char* name;
    // The URL of the remote, made in `w`.
    std::function<std::string(GitWorld& w)> make;
    GitError::Kind kind;
    // A part of the message, searched for in `what()`, so the rest of the wording may change.
    const char* says;
    bool noGit = false;  // PATH holds no git
};
// GoogleTest finds this by its name and prints the row's name in place of its raw bytes.
void PrintTo(const BadRemote& r, std::ostream* os) { *os << r.name; }

// `make` runs inside each test, so a row builds its remote afresh in that test's own world. The
// LoginRefused row returns an empty string that is not used: `urlOf` gives the server's address
// instead.
const BadRemote kBad[] = {
    {"Unreachable",
     [](GitWorld&) { return "git://127.0.0.1:" + std::to_string(freePort()) + "/remote.git"; },
     GitError::Kind::Unreachable, "cannot be reached"},
    {"NotAMirelFolder",
     [](GitWorld& w) {
         // A sound repository with a main branch but only a README in it, so the refusal must come
         // from what it holds. The name and mail given to the commit spare it from needing the
         // machine's git settings.
         std::string bare = w.bareRemote("code.git");
         const std::string work = w.folder("code");
         writeBytes(work + "README", "not links\n");
         EXPECT_EQ(
             w.git(work, "init -q -b main && git -C " + work + " add README && git -C " + work +
                             " -c user.name=t -c user.email=t@t commit -qm code && git -C " + work +
                             " push -q " + bare + " main"),
             0);
         return bare;
     },
     GitError::Kind::NotMirel, "holds no Mirel folder"},
    {"NoRepository", [](GitWorld& w) { return w.folder("empty"); }, GitError::Kind::NotARepository,
     "is no git repository"},
    {"LoginRefused", [](GitWorld&) { return std::string(); }, GitError::Kind::Authentication,
     "refused the login"},
    {"NoGitOnPath", [](GitWorld& w) { return w.bareRemote(); }, GitError::Kind::NoGit,
     "no git program was found on PATH", true},
};

// Each test gets a new world and a new server, so no case sees another's folders.
class Remotes : public ::testing::TestWithParam<BadRemote> {
protected:
    GitWorld world;
    RefusingServer server;

    std::string urlOf(const BadRemote& r) {
        return r.kind == GitError::Kind::Authentication ? server.url() : r.make(world);
    }
    // Runs `body` with the case's PATH; the GitError it threw.
    void expectRefused(const BadRemote& r, const std::function<void()>& body) {
        // Copied into a string because `setenv` may change what the pointer from `getenv` refers
        // to. The copy is put back after the catch, as the tests run git again afterwards.
        const std::string path = std::getenv("PATH");
        if (r.noGit) ::setenv("PATH", world.folder("no-git-here").c_str(), 1);
        try {
            body();
            // Reached only when `body` returns without throwing, which is a failure for every row.
            ADD_FAILURE() << "no error";
        } catch (const GitError& e) {
            EXPECT_EQ(e.kind(), r.kind) << e.what();
            EXPECT_NE(std::string(e.what()).find(r.says), std::string::npos) << e.what();
        }
        ::setenv("PATH", path.c_str(), 1);
    }
};

const std::vector<std::string> kLinks = {"[News]", "http://a.example/|A"};

TEST_P(Remotes, JoiningOneChangesNothingAndKeepsNoRemote) {
    const BadRemote& r = GetParam();
    const std::string url = urlOf(r);
    const std::string folder = world.folder("A", kLinks);
    expectRefused(r, [&] { syncInitJob(folder, url); });
    EXPECT_EQ(readBytes(folder + "main.tex"), catalogueBytes(kLinks));
    if (!r.noGit) {
        // `config --get` exits with something other than 0 when the key is not set, so a refused
        // join must not leave an origin behind.
        EXPECT_NE(world.git(folder, "config --get remote.origin.url"), 0);
    }
}

TEST_P(Remotes, SyncingWithOneLosesNoSave) {
    const BadRemote& r = GetParam();
    const std::string folder = world.folder("A", kLinks);
    // The folder first joins a remote that works; the origin is then pointed at the bad one, so
    // the failure meets a folder already in use.
    syncInitJob(folder, world.bareRemote("good.git"));
    const std::string url = urlOf(r);
    EXPECT_EQ(world.git(folder, "remote set-url origin '" + url + "'"), 0);
    const std::vector<std::string> edited = {"[News]", "http://a.example/|A",
                                             "http://b.example/|B"};
    // Written straight to the file, with no committer watching, so the commit looked for below can
    // only have been made by `syncJob` itself.
    writeBytes(folder + "main.tex", catalogueBytes(edited));
    expectRefused(r, [&] { syncJob(folder, false); });
    EXPECT_EQ(readBytes(folder + "main.tex"), catalogueBytes(edited));
    // Without a git program no commit can be made, so that row checks only the file.
    if (!r.noGit) {
        // The save was recorded before the remote was asked.
        std::string shown;
        world.git(folder, "show HEAD:main.tex", &shown);
        EXPECT_EQ(shown, catalogueBytes(edited));
    }
}

// The row's name becomes the last part of the test's name, so it must be unique and hold no spaces
// or dashes.
INSTANTIATE_TEST_SUITE_P(Sync, Remotes, ::testing::ValuesIn(kBad),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace mirel::test

namespace mirel::test {
namespace {

// Someone's own files in the remote (a program, settings, a folder) are not Mirel's to
// write into a program folder: they stay in the history, and the folder's next
// versions keep them there.
TEST(ForeignFiles, StayInTheHistoryAndAreNeverWrittenIntoTheFolder) {
    // A plain git clone plays the other person. Their commit then reaches program folders in two
    // ways: B joins after it, and A, which joined before, takes it with an ordinary sync.
    GitWorld w;
    const std::string remote = w.bareRemote();
    const std::string a = w.folder("A", {"[News]", "http://a.example/|A"});
    syncInitJob(a, remote);
    const std::string work = w.folder("work");
    ASSERT_EQ(w.git(work, "clone -q " + remote + " ."), 0);
    writeBytes(work + "mirel", "#!/bin/sh\necho not the program\n");
    writeBytes(work + "mirel.ini", "[Main]\r\nFile=/somewhere/else.htm\r\n");
    std::filesystem::create_directories(work + "docs");
    writeBytes(work + "docs/readme.txt", "notes\n");
    writeBytes(work + "extra.css", "td {}\r\n");
    // Among the icons, only what the icon store writes: a host's PNG files.
    std::filesystem::create_directories(work + "icons/sub");
    writeBytes(work + "icons/ok_2eexample-16.png", "\x89PNG ok");
    // This and the next three must each stay out for a different reason: not a PNG, a capital
    // letter in the name, a deeper folder, and a symbolic link whose name alone would pass.
    writeBytes(work + "icons/evil.sh", "#!/bin/sh\n");
    writeBytes(work + "icons/Upper-16.png", "\x89PNG upper");
    writeBytes(work + "icons/sub/x-16.png", "\x89PNG deeper");
    std::filesystem::create_symlink("../mirel.ini", work + "icons/link-16.png");
    // `-f` is needed because the clone carries the folder's .gitignore, and git refuses to add
    // ignored files without it.
    ASSERT_EQ(w.git(work, "add -f mirel mirel.ini docs extra.css icons && git -C " + work +
                              " -c user.name=u -c user.email=u@u commit -qm theirs && git -C " +
                              work + " push -q origin main"),
              0);
    const std::string b = w.folder("B", {"[News]", "http://b.example/|B"});
    // Differs from the remote's mirel.ini, so the check further down shows whether joining wrote
    // over it.
    writeBytes(b + "mirel.ini", "[Main]\r\nFile=/mine.htm\r\n");
    syncInitJob(b, remote);
    syncJob(a, false);
    for (const std::string& f : {a, b}) {
        EXPECT_TRUE(exists(f + "extra.css")) << f;
        EXPECT_FALSE(exists(f + "mirel")) << f;
        EXPECT_FALSE(exists(f + "docs")) << f;
        EXPECT_EQ(readBytes(f + "icons/ok_2eexample-16.png"), "\x89PNG ok") << f;
        // Lists the whole folder, so an unexpected icon fails the test whatever its name.
        std::vector<std::string> icons;
        for (const auto& e : std::filesystem::directory_iterator(f + "icons"))
            icons.push_back(e.path().filename().string());
        EXPECT_EQ(icons, std::vector<std::string>{"ok_2eexample-16.png"}) << f;
    }
    EXPECT_EQ(readBytes(b + "mirel.ini"), "[Main]\r\nFile=/mine.htm\r\n");
    // A later save and sync keep them in the remote.
    writeBytes(a + "main.tex",
               catalogueBytes({"[News]", "http://a.example/|A", "http://c.example/|C"}));
    syncJob(a, false);
    // A's folder lacks mirel and docs, yet its new commit must still list them. A commit made only
    // from the files on disk would record them as deleted.
    std::string tree;
    w.git(remote, "ls-tree --name-only main", &tree);
    EXPECT_EQ(tree,
              ".gitattributes\n.gitignore\ndocs\nextra.css\nicons\nmain.tex\nmirel\nmirel.ini\n");
    w.git(remote, "ls-tree --name-only main:icons", &tree);
    EXPECT_EQ(tree, "Upper-16.png\nevil.sh\nlink-16.png\nok_2eexample-16.png\nsub\n");
    // Empty output means git sees no difference: the files kept out of the folder must not show up
    // as deletions, such as " D mirel".
    std::string status;
    w.git(a, "status --porcelain", &status);
    EXPECT_EQ(status, "");
}

}  // namespace
}  // namespace mirel::test
