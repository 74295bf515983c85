// A first start from a folder that holds only the program looks as one from a full
// folder does: the supplied files come from inside the program, the window shows the
// same captions on the same page, and Start writes the same page.
#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>
#include <filesystem>
#include <map>

#include "platform/stores/profile.h"
#include "ui/session/suppliedfiles.h"
#include "uifixture.h"

namespace mirel::test {
namespace {

const std::string kResources = std::string(MIREL_SOURCE_DIR) + "/resources/";

// Every caption, hint and header the window shows, by where it is shown.
std::map<QString, QString> captionsOf(TForm1& form) {
    std::map<QString, QString> out;
    for (QWidget* w : form.findChildren<QWidget*>()) {
        const QString name = w->objectName();
        if (name.isEmpty() || name.startsWith(QLatin1String("qt_"))) continue;
        out[name + ".hint"] = w->toolTip();
        if (auto* l = qobject_cast<QLabel*>(w)) out[name + ".text"] = l->text();
        if (auto* b = qobject_cast<QAbstractButton*>(w)) out[name + ".text"] = b->text();
        if (auto* m = qobject_cast<QMenu*>(w)) out[name + ".title"] = m->title();
        if (auto* t = qobject_cast<QTabWidget*>(w))
            for (int i = 0; i < t->count(); ++i)
                out[name + ".tab" + QString::number(i)] = t->tabText(i);
        if (auto* v = qobject_cast<QTableView*>(w))
            for (int c = 0; c < v->model()->columnCount(); ++c)
                out[name + ".header" + QString::number(c)] =
                    v->model()->headerData(c, Qt::Horizontal).toString();
    }
    for (QAction* a : form.findChildren<QAction*>())
        if (!a->objectName().isEmpty()) out[a->objectName() + ".action"] = a->text();
    return out;
}

class BareFolder : public WindowTest {
protected:
    struct Seen {
        std::map<QString, QString> captions;
        QString page;         // the current page's caption
        std::string written;  // the page Start wrote
        std::vector<QString> languages;
    };
    Seen run() {
        Seen s;
        Window& w = start();
        s.captions = captionsOf(*form);
        s.page = w.page->tabText(w.page->currentIndex());
        for (int i = 0; i < w.Lang->count(); ++i) s.languages.push_back(w.Lang->itemText(i));
        std::sort(s.languages.begin(), s.languages.end());
        w.pageFileField()->setText(QString::fromStdString(dir / "page.htm"));
        w.click("btStart");
        s.written = readBytes(dir / "page.htm");
        EXPECT_TRUE(w.close());
        form.reset();
        return s;
    }
};

TEST_F(BareFolder, LooksAsAFullFolderDoes) {
    const std::vector<std::string> written = supplyBuiltInFiles(dir.path());
    for (const char* name : {"english.lng", "russian.lng", "main.css", "help.html", "add_to_TB.htm",
                             "del_from_TB.htm"}) {
        EXPECT_NE(std::find(written.begin(), written.end(), name), written.end()) << name;
        const std::string from = std::string(name) == "main.css" ? "user/main.css" : name;
        EXPECT_EQ(readBytes(dir / name), readBytes(kResources + from)) << name;
    }
    const Seen bare = run();
    EXPECT_TRUE(prompter.errors().empty());
    // The settings name no file that is not there.
    const std::string language = Profile(dir / "mirel.ini").readString("Main", "Language", "");
    EXPECT_TRUE(language.empty() || exists(dir / language)) << language;

    // The same folder as a full copy lays it out, the catalogue the one just made.
    for (const std::string& name : listNames(dir.path()))
        if (name != "main.tex" && name.find("xdg") != 0) std::filesystem::remove(dir / name);
    for (const char* name : {"english.lng", "russian.lng", "help.html", "add_to_TB.htm",
                             "del_from_TB.htm", "user/main.css"})
        std::filesystem::copy_file(kResources + name,
                                   dir / std::filesystem::path(name).filename().string());
    const Seen full = run();

    EXPECT_EQ(bare.page, full.page);
    EXPECT_EQ(bare.page, QStringLiteral("&Link"));
    EXPECT_EQ(bare.languages, full.languages);
    for (const auto& [where, text] : full.captions) {
        auto it = bare.captions.find(where);
        ASSERT_NE(it, bare.captions.end()) << where.toStdString();
        EXPECT_EQ(it->second, text) << where.toStdString();
    }
    EXPECT_EQ(bare.captions.at("grid.header1"), QStringLiteral("Title"));
    EXPECT_EQ(bare.captions.at("grid.header2"), QStringLiteral("Description"));
    EXPECT_EQ(bare.written, full.written);
    EXPECT_NE(bare.written.find("<style"), std::string::npos) << "a page with its style";
}

}  // namespace
}  // namespace mirel::test
