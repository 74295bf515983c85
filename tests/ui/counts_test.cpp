// Counts as the window says them, wholly in its language: each number with the form its
// language gives it (one, two to four and five or more in Russian, 11 to 14 apart),
// nouns and verbs agreeing. Through the status line of an outside change, the path a
// sync client's change takes.
#include <QLabel>
#include <cstdio>
#include <filesystem>

#include "catalogue/document.h"
#include "ui/messages.h"
#include "uifixture.h"

namespace mirel::test {
namespace {

using Lines = std::vector<std::string>;

struct Said {
    std::size_t n;
    // The status line after another writer deleted n sections (one link each) and added
    // n sections of one link; then what a sync that sent n versions says.
    const char* english;
    const char* englishSent;
    const char* russian;
    const char* russianSent;
};

const Said kSaid[] = {
    {0, "Catalogue changed on disk: nothing new", "Synced; 0 versions sent",
     "Каталог изменён на диске: ничего нового", "Synced; отправлено 0 версий"},
    {1, "Catalogue changed on disk: 1 link added, 1 deleted, 1 section added, 1 deleted",
     "Synced; 1 version sent",
     "Каталог изменён на диске: 1 ссылка добавлена, 1 удалена, 1 раздел добавлен, 1 удалён",
     "Synced; отправлена 1 версия"},
    {2, "Catalogue changed on disk: 2 links added, 2 deleted, 2 sections added, 2 deleted",
     "Synced; 2 versions sent",
     "Каталог изменён на диске: 2 ссылки добавлены, 2 удалены, 2 раздела добавлены, 2 удалены",
     "Synced; отправлены 2 версии"},
    {5, "Catalogue changed on disk: 5 links added, 5 deleted, 5 sections added, 5 deleted",
     "Synced; 5 versions sent",
     "Каталог изменён на диске: 5 ссылок добавлено, 5 удалено, 5 разделов добавлено, 5 удалено",
     "Synced; отправлено 5 версий"},
    {11, "Catalogue changed on disk: 11 links added, 11 deleted, 11 sections added, 11 deleted",
     "Synced; 11 versions sent",
     "Каталог изменён на диске: 11 ссылок добавлено, 11 удалено, 11 разделов добавлено, 11 "
     "удалено",
     "Synced; отправлено 11 версий"},
    {21, "Catalogue changed on disk: 21 links added, 21 deleted, 21 sections added, 21 deleted",
     "Synced; 21 versions sent",
     "Каталог изменён на диске: 21 ссылка добавлена, 21 удалена, 21 раздел добавлен, 21 удалён",
     "Synced; отправлена 21 версия"},
    {22, "Catalogue changed on disk: 22 links added, 22 deleted, 22 sections added, 22 deleted",
     "Synced; 22 versions sent",
     "Каталог изменён на диске: 22 ссылки добавлены, 22 удалены, 22 раздела добавлены, 22 "
     "удалены",
     "Synced; отправлены 22 версии"},
    {25, "Catalogue changed on disk: 25 links added, 25 deleted, 25 sections added, 25 deleted",
     "Synced; 25 versions sent",
     "Каталог изменён на диске: 25 ссылок добавлено, 25 удалено, 25 разделов добавлено, 25 "
     "удалено",
     "Synced; отправлено 25 версий"},
    {101,
     "Catalogue changed on disk: 101 links added, 101 deleted, 101 sections added, 101 deleted",
     "Synced; 101 versions sent",
     "Каталог изменён на диске: 101 ссылка добавлена, 101 удалена, 101 раздел добавлен, 101 "
     "удалён",
     "Synced; отправлена 101 версия"},
    {111,
     "Catalogue changed on disk: 111 links added, 111 deleted, 111 sections added, 111 deleted",
     "Synced; 111 versions sent",
     "Каталог изменён на диске: 111 ссылок добавлено, 111 удалено, 111 разделов добавлено, 111 "
     "удалено",
     "Synced; отправлено 111 версий"},
};

class Counts : public WindowTest, public ::testing::WithParamInterface<const char*> {
protected:
    bool russian() const { return std::string(GetParam()) == "russian.lng"; }
    QString status() { return window->find<QLabel>("StatusText")->text(); }
    // As a sync client writes it: a new file renamed over the old one.
    void replaceFromOutside(const Lines& lines) {
        writeBytes(dir / ".incoming", crlf(lines));
        ASSERT_EQ(std::rename((dir / ".incoming").c_str(), (dir / "main.tex").c_str()), 0);
    }
};

TEST_P(Counts, EachNumberInTheFormItsLanguageGivesIt) {
    std::filesystem::copy_file(std::string(MIREL_SOURCE_DIR) + "/resources/" + GetParam(),
                               dir / GetParam());
    writeFile("mirel.ini", {"[Main]", std::string("Language=") + GetParam()});
    // A thousand sections of one link each: no change below removes a fifth of them.
    std::vector<std::string> sections;
    for (int i = 0; i < 1000; ++i) sections.push_back("S" + std::to_string(i));
    auto catalogue = [&sections] {
        Lines lines;
        for (const std::string& s : sections) {
            lines.push_back("[" + s + "]");
            lines.push_back("http://" + s + ".example/|" + s);
            lines.emplace_back();
        }
        return lines;
    };
    writeFile("main.tex", catalogue());
    start();
    int made = 0;
    for (const Said& c : kSaid) {
        sections.erase(sections.begin(), sections.begin() + static_cast<std::ptrdiff_t>(c.n));
        for (std::size_t i = 0; i < c.n; ++i) sections.push_back("N" + std::to_string(made++));
        // Nothing of the links changes, but the file does: two sections change places.
        if (c.n == 0) std::swap(sections[0], sections[1]);
        replaceFromOutside(catalogue());
        const QString expected = QString::fromUtf8(russian() ? c.russian : c.english);
        EXPECT_TRUE(waitFor([&] { return status() == expected; }))
            << c.n << ": " << status().toStdString();
        // The merge is in the file before the next change comes.
        ASSERT_TRUE(waitFor([this] { return !form->document().unsaved(); }));
        EXPECT_EQ(msgCount(Msg::SyncVersionsSent, c.n, QStringLiteral("Synced")),
                  QString::fromUtf8(russian() ? c.russianSent : c.englishSent));
    }
}

// The question before a check of the whole catalogue counts its links and its hosts
// apart, each in its own form. No is the answer: nothing is asked of any host.
TEST_P(Counts, TheQuestionBeforeAWholeCheckCountsLinksAndHostsApart) {
    std::filesystem::copy_file(std::string(MIREL_SOURCE_DIR) + "/resources/" + GetParam(),
                               dir / GetParam());
    writeFile("mirel.ini", {"[Main]", std::string("Language=") + GetParam()});
    struct Case {
        int links, hosts;
        const char* english;
        const char* russian;
    };
    for (const Case& c :
         {Case{1, 1, "Check 1 link on 1 host?", "Проверить 1 ссылку на 1 сайте?"},
          Case{3, 2, "Check 3 links on 2 hosts?", "Проверить 3 ссылки на 2 сайтах?"},
          Case{12, 5, "Check 12 links on 5 hosts?", "Проверить 12 ссылок на 5 сайтах?"},
          Case{21, 21, "Check 21 links on 21 hosts?", "Проверить 21 ссылку на 21 сайте?"}}) {
        Lines lines{"[A]"};
        for (int i = 0; i < c.links; ++i)
            lines.push_back("http://h" + std::to_string(i % c.hosts) + ".example/" +
                            std::to_string(i) + "|L" + std::to_string(i));
        writeFile("main.tex", lines);
        Window& w = start();
        prompter.clear();
        prompter.confirms = {false};
        w.click("mnCheckLinks");
        ASSERT_EQ(prompter.shown.size(), 1u) << c.links;
        EXPECT_EQ(prompter.shown[0].text, QString::fromUtf8(russian() ? c.russian : c.english));
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, Counts, ::testing::Values("english.lng", "russian.lng"),
                         [](const auto& info) {
                             return std::string(info.param[0] == 'e' ? "English" : "Russian");
                         });

}  // namespace
}  // namespace mirel::test
