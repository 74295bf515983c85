// What the sync says in its own words: the first line of a commit made from a save,
// the kind of a remote's failure read from git's message, and a remote's address as
// messages show it.
#include <gtest/gtest.h>

#include "catalogue/catalogue.h"
#include "catalogue/catalogue_file.h"
#include "catalogue/changes.h"
#include "platform/codepage/codepage.h"
#include "sync/commitmessage.h"
#include "sync/git.h"
#include "sync/remoteurl.h"

namespace mirel {
namespace {

using Lines = std::vector<std::string>;

Sections sections(const Lines& lines) {
    Catalogue cat;
    parseCatalogue(lines, cat);
    return cat.sections();
}

TEST(CommitSubject, NamesWhatTheSaveChanged) {
    const Lines news = {"[News]", "http://a/|A", "http://b/|B"};
    struct Case {
        Lines after;
        std::string subject;
    } const cases[] = {
        {{"[News]", "http://a/|A", "http://b/|B", "http://c/|C", "http://d/|D", "http://e/|E"},
         "3 links added to News"},
        {{"[News]", "http://a/|A"}, "1 link deleted from News"},
        {{"[News]", "http://a/|A", "http://b/|B, now read"}, "1 link edited in News"},
        {{"[News]", "http://b/|B", "http://a/|A"}, "Links of News reordered"},
        {{"[News]", "http://a/|A2", "http://c/|C"}, "1 link added, 1 deleted, 1 edited in News"},
        {{"[Daily]", "http://a/|A", "http://b/|B"}, "Section News renamed to Daily"},
        {{"[News|blue]", "http://a/|A", "http://b/|B"}, "Style of section News changed"},
        {{"[News]", "http://a/|A", "http://b/|B", "[Tools]", "http://t/|T"},
         "Section Tools added with 1 link"},
        {{"[Tools]", "http://t/|T"},
         "1 section added, 1 section deleted, 1 link added, 2 links deleted"},
        {{"[News]", "http://a/|A", "http://b/|B", "http://x/|X", "[Old]", "http://o/|O", "[New]"},
         "2 sections added, 2 links added"},
        {news, ""},
    };
    const CodePage cp;
    for (const Case& c : cases) {
        EXPECT_EQ(changeSummary(compareCatalogues(sections(news), sections(c.after)), cp),
                  c.subject)
            << c.after.size();
    }
}

TEST(CommitSubject, ManySectionsAreCountedAndNamesAreUtf8) {
    // "Новости" in windows-1251.
    const std::string novosti = "\xcd\xee\xe2\xee\xf1\xf2\xe8";
    const Lines before = {"[" + novosti + "]", "http://a/|A", "[B]", "http://b/|B"};
    const Lines after = {"[" + novosti + "]", "http://a/|A", "http://x/|X", "[B]",
                         "http://b/|B",       "http://y/|Y"};
    const CodePage cp;
    EXPECT_EQ(changeSummary(compareCatalogues(sections(before), sections(after)), cp),
              "2 links added in \xd0\x9d\xd0\xbe\xd0\xb2\xd0\xbe\xd1\x81\xd1\x82\xd0\xb8 and B");
    const std::string message =
        commitMessage("2 links added", compareCatalogues(sections(before), sections(after)),
                      otherFileLines({"main.css"}, "/nonexistent/"), cp);
    EXPECT_NE(message.find("\n- main.css changed\n"), std::string::npos) << message;
    EXPECT_NE(message.find("\n\nMachine: " + machineName() + "\n"), std::string::npos) << message;
}

TEST(RemoteFailure, IsToldFromGitsMessage) {
    struct Case {
        const char* git;
        GitError::Kind kind;
    } const cases[] = {
        {"git@host: Permission denied (publickey).\nfatal: Could not read from remote repository.",
         GitError::Kind::Authentication},
        {"fatal: Authentication failed for 'https://host/x.git/'", GitError::Kind::Authentication},
        {"fatal: could not read Username for 'https://host': terminal prompts disabled",
         GitError::Kind::Authentication},
        {"ssh: Could not resolve hostname nowhere: Name or service not known\nfatal: Could not "
         "read "
         "from remote repository.",
         GitError::Kind::Unreachable},
        {"fatal: unable to connect to 127.0.0.1:\n127.0.0.1[0: 127.0.0.1]: errno=Connection "
         "refused",
         GitError::Kind::Unreachable},
        {"fatal: unable to access 'https://host/x.git/': Failed to connect to host port 443",
         GitError::Kind::Unreachable},
        {"fatal: '/tmp/none' does not appear to be a git repository",
         GitError::Kind::NotARepository},
        {"fatal: remote error: access denied or repository not exported: /x.git",
         GitError::Kind::NotARepository},
        {"fatal: repository 'https://host/x.git/' not found", GitError::Kind::NotARepository},
        {"fatal: the remote end hung up unexpectedly", GitError::Kind::Unreachable},
        {"error: something else", GitError::Kind::Failed},
    };
    for (const Case& c : cases) {
        const GitError e = remoteError("R", c.git);
        EXPECT_EQ(e.kind(), c.kind) << c.git;
        EXPECT_NE(std::string(e.what()).find("remote R"), std::string::npos) << e.what();
    }
}

TEST(RemoteUrl, MessagesNeverShowAPasswordOrToken) {
    const std::pair<const char*, const char*> cases[] = {
        {"https://me:s3cret@example.org/links.git", "https://example.org/links.git"},
        {"https://token@example.org:8443/links.git", "https://example.org:8443/links.git"},
        {"ssh://git@example.org/links.git", "ssh://example.org/links.git"},
        {"git@example.org:links.git", "git@example.org:links.git"},
        {"/srv/links.git", "/srv/links.git"},
        {"https://example.org/a@b/links.git", "https://example.org/a@b/links.git"},
    };
    for (const auto& [url, shown] : cases) EXPECT_EQ(displayUrl(url), shown) << url;
}

}  // namespace
}  // namespace mirel
