// One language at a time: with a language file chosen, every text the window, its
// dialogs and its tray show comes from that file (or from Qt's own translations for
// Qt's standard buttons), every question and message too, and no menu offers one
// access key twice.
#include <QAction>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QSystemTrayIcon>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <set>

#include "platform/stores/profile.h"
#include "ui/messages.h"
#include "ui/tray/trayicon.h"
#include "ui/uitext.h"
#include "uifixture.h"

namespace mirel::test {
namespace {

const std::string kResources = std::string(MIREL_SOURCE_DIR) + "/resources/";

// Every value of a language file as the window shows it ("~" a tab in the sections
// that take it, "\n" a line break in messages).
std::set<QString> valuesOf(const std::string& file) {
    std::set<QString> out;
    const Profile lng(kResources + file);
    for (const char* section : {"Translations", "Controls", "Messages"}) {
        for (auto [key, value] : lng.readSection(section)) {
            if (std::string(section) != "Messages")
                for (char& c : value)
                    if (c == '~') c = '\t';
            out.insert(toQ(value));
        }
    }
    return out;
}

// What a control shows, as (where, text) pairs.
struct Shown {
    QString where;
    QString text;
};

bool isQtInternal(const QObject* o) { return o->objectName().startsWith(QLatin1String("qt_")); }

// Texts that are the same in every language: names, the CSS words of the Edit style
// dialog, data the user typed or the program shows (paths, the catalogue's lines).
bool keptAsIs(const QWidget* w, const QString& text) {
    static const std::set<QString> names = {"MIREL", "MIREL[*]", "Tabrook v 0.7.7", "..."};
    if (names.count(text)) return true;
    for (const QWidget* p = w; p; p = p->parentWidget())
        if (p->objectName() == QLatin1String("frEditStyle") && !w->isWindow()) return true;
    const QString name = w->objectName();
    return name == QLatin1String("StatusText") || name == QLatin1String("StatusCatalogue");
}

void collect(QWidget* w, std::vector<Shown>& out) {
    const QString where = w->objectName();
    auto add = [&](const QString& text) {
        if (!text.isEmpty() && !keptAsIs(w, text)) out.push_back({where, text});
    };
    if (isQtInternal(w) || qobject_cast<QTabBar*>(w)) return;
    if (w->isWindow()) add(w->windowTitle());
    add(w->toolTip());
    if (auto* l = qobject_cast<QLabel*>(w)) add(l->text());
    if (auto* g = qobject_cast<QGroupBox*>(w)) add(g->title());
    if (auto* t = qobject_cast<QTabWidget*>(w))
        for (int i = 0; i < t->count(); ++i) add(t->tabText(i));
    if (auto* m = qobject_cast<QMenu*>(w)) add(m->title());
    // A picture button shows no text.
    auto* tool = qobject_cast<QToolButton*>(w);
    if (auto* b = qobject_cast<QAbstractButton*>(w);
        b && !(tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly))
        add(b->text());
    if (auto* v = qobject_cast<QTableView*>(w))
        for (int c = 0; c < v->model()->columnCount(); ++c)
            add(v->model()->headerData(c, Qt::Horizontal).toString());
    for (QAction* a : w->actions()) {
        if (a->isSeparator()) continue;
        add(a->text());
        // A tool tip of its own; by default Qt makes one of the text.
        QString plain = a->text().remove(QLatin1Char('&'));
        while (plain.endsWith(QLatin1Char('.')) || plain.endsWith(QChar(0x2026))) plain.chop(1);
        if (a->toolTip() != plain) add(a->toolTip());
    }
    for (QObject* child : w->children())
        if (auto* cw = qobject_cast<QWidget*>(child)) collect(cw, out);
}

class OneLanguage : public WindowTest, public ::testing::WithParamInterface<const char*> {
protected:
    void supplyBoth() {
        for (const char* f : {"english.lng", "russian.lng"})
            std::filesystem::copy_file(kResources + f, dir / f,
                                       std::filesystem::copy_options::overwrite_existing);
    }
    void choose(Window& w, const QString& name) {
        const int i = w.Lang->findText(name);
        ASSERT_GE(i, 0);
        w.Lang->setCurrentIndex(i);
        emit w.Lang->activated(i);
        QApplication::processEvents();  // Qt's own texts follow a posted event
    }
    const char* other() const {
        return std::string(GetParam()) == "english.lng" ? "russian.lng" : "english.lng";
    }
};

TEST_P(OneLanguage, EveryTextOfTheWindowItsDialogsAndItsTrayComesFromTheFile) {
    supplyBoth();
    writeFile("main.tex", {"[A]", "a|1|x"});
    writeFile("mirel.ini", {"[Main]", std::string("Language=") + other()});
    Window& w = start();
    // The dialogs are made when first opened: made now, in the other language.
    form->makeEveryDialog();
    TrayIcon tray(form->windowIcon());
    form->attachTray(tray);
    // Switched from the other language, so nothing is left of the texts at start.
    choose(w, QString::fromLatin1(GetParam()));

    std::vector<Shown> shown;
    collect(form.get(), shown);
    collect(tray.menu(), shown);
    shown.push_back({"RxTrayIcon1", tray.icon()->toolTip()});
    std::set<QString> values = valuesOf(GetParam());
    // Qt's standard buttons speak Qt's language, as a fresh box shows it.
    QDialogButtonBox fresh(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    const QString cancel = fresh.button(QDialogButtonBox::Cancel)->text();
    values.insert(fresh.button(QDialogButtonBox::Ok)->text());
    values.insert(cancel);
    for (const Shown& s : shown)
        EXPECT_TRUE(values.count(s.text)) << GetParam() << ": " << s.where.toStdString()
                                          << " shows \"" << s.text.toStdString() << "\"";
    EXPECT_GT(shown.size(), 60u);  // the walk reached the window, its dialogs and the tray

    // Qt's standard buttons in the hidden dialogs follow the language too.
    EXPECT_EQ(std::string(GetParam()) == "russian.lng",
              cancel != QLatin1String("&Cancel") && cancel != QLatin1String("Cancel"))
        << cancel.toStdString();
    for (const char* dialog : {"frNewRazdel", "frNewAddr", "frEditStyle"}) {
        auto* d = form->findChild<QDialog*>(dialog);
        auto* b = d->findChild<QPushButton*>("sohoBitBtn2");
        EXPECT_EQ(b->text(), cancel) << dialog;
    }
}

TEST_P(OneLanguage, QuestionsAndMessagesSpeakTheFilesLanguage) {
    supplyBoth();
    writeFile("main.tex", {"[A]", "a|1|x"});
    writeFile("mirel.ini", {"[Main]", std::string("Language=") + GetParam()});
    Window& w = startActive();
    const bool russian = std::string(GetParam()) == "russian.lng";
    const std::set<QString> values = valuesOf(GetParam());
    auto cyrillic = [](const QString& s) {
        for (QChar c : s)
            if (c.script() == QChar::Script_Cyrillic) return true;
        return false;
    };

    prompter.confirms = {false, false};
    focus(w.main);
    pressKey(Qt::Key_Delete);
    focus(w.grid);
    pressKey(Qt::Key_Delete);
    prompter.dialogs.push_back(pressOk([](QDialog& d) {
        d.findChild<QLineEdit*>("edit")->setText("a/b");  // refused
    }));
    w.click("btNew1");
    prompter.inputs.push_back(std::nullopt);
    w.click("btRename");
    prompter.choices.push_back(1);
    w.tex->setEditText("new.tex");
    w.leave(w.tex);
    ASSERT_EQ(prompter.shown.size(), 6u);
    for (const auto& s : prompter.shown) {
        if (s.kind == "dialog") continue;
        EXPECT_EQ(cyrillic(s.text), russian) << s.kind << ": " << s.text.toStdString();
    }
    // The grid's captions too, from the start.
    for (int c = 0; c < 3; ++c) EXPECT_TRUE(values.count(w.gridHeader(c))) << c;
}

// A text of the file, as it is or with what a message names filled in.
bool fromTheFile(const QString& text, const std::set<QString>& values) {
    if (values.count(text)) return true;
    for (const QString& v : values) {
        if (!v.contains(QLatin1Char('%'))) continue;
        QString pattern = QRegularExpression::escape(v);
        pattern.replace(QRegularExpression(QStringLiteral("\\\\%[1-9vm]")), QStringLiteral(".*"));
        if (QRegularExpression(QLatin1Char('^') + pattern + QLatin1Char('$'),
                               QRegularExpression::DotMatchesEverythingOption)
                .match(text)
                .hasMatch())
            return true;
    }
    return false;
}

// Every dialog as its command opens it, the ones made for the occasion too: nothing it
// shows is a fixed text of the program's rather than one of the file's.
TEST_P(OneLanguage, EveryDialogShowsOnlyTheFilesTexts) {
    supplyBoth();
    writeFile("main.tex", {"[A]", "a.htm|1|x", "a.htm|2|y", "[B]", "b|2"});
    writeFile("mirel.ini", {"[Main]", std::string("Language=") + other()});
    Window& w = start();
    choose(w, QString::fromLatin1(GetParam()));
    std::set<QString> values = valuesOf(GetParam());
    QDialogButtonBox fresh(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    values.insert(fresh.button(QDialogButtonBox::Ok)->text());
    values.insert(fresh.button(QDialogButtonBox::Cancel)->text());
    desktop.clipboard = QStringLiteral("http://example.org/");
    std::set<QString> opened;
    const char* controls[] = {"btNew1",  "btNew2",  "btClip",           "btStyle",     "btAddStyle",
                              "btColor", "btAbout", "mnFindDuplicates", "btCheckLinks"};
    for (const char* control : controls) {
        prompter.dialogs.push_back([&](QDialog& d) {
            opened.insert(d.objectName());
            std::vector<Shown> shown;
            collect(&d, shown);
            for (const Shown& s : shown)
                EXPECT_TRUE(fromTheFile(s.text, values))
                    << GetParam() << ": " << d.objectName().toStdString() << "."
                    << s.where.toStdString() << " shows \"" << s.text.toStdString() << "\"";
            d.reject();
        });
        w.selectSection(0);
        w.click(control);
    }
    ASSERT_TRUE(waitFor([&] { return opened.count("frCheckResults") == 1; }));
    EXPECT_EQ(opened, (std::set<QString>{"frNewRazdel", "frNewAddr", "frAddToRazd", "frStyle",
                                         "frEditStyle", "frColor", "frAbout", "frDuplicates",
                                         "frCheckResults"}));
}

// The last report in the status bar follows a change of language, a report inside a
// report too ("Undone: ..."), as the same command would say it in the new language.
TEST_P(OneLanguage, TheLastReportFollowsAChangeOfLanguage) {
    supplyBoth();
    writeFile("main.tex", {"[A]", "a|1", "[B]", "b|2"});
    writeFile("mirel.ini", {"[Main]", std::string("Language=") + other()});
    Window& w = start();
    auto* status = w.find<QLabel>("StatusText");
    struct Case {
        const char* name;
        std::function<void()> act;
        std::function<QString()> want;  // in the window's language now
    };
    const QString path = QString::fromStdString(dir / "main.tex");
    const Case cases[] = {
        {"saved", [&] { w.click("sohoBitBtn3"); }, [&] { return msg(Msg::CatalogueSaved, path); }},
        {"undone",
         [&] {
             prompter.confirms = {true};
             w.selectSection(1);
             w.click("btDel1");
             w.click("mnUndo");
         },
         [] { return msg(Msg::Undone, msg(Msg::SectionDeleted, QStringLiteral("«B»"))); }},
        // A count in it takes the form the new language gives it.
        {"merged",
         [&] {
             writeBytes(dir / ".incoming", crlf({"[A]", "a|1", "c|3", "d|4", "[B]", "b|2"}));
             ASSERT_EQ(std::rename((dir / ".incoming").c_str(), (dir / "main.tex").c_str()), 0);
             EXPECT_TRUE(waitFor([&] { return status->text().contains(QLatin1Char('2')); }));
         },
         [] { return msg(Msg::MergedFromDisk, msgCount(Msg::CountLinksAdded, 2)); }},
    };
    for (const Case& c : cases) {
        choose(w, QString::fromLatin1(other()));
        c.act();
        EXPECT_EQ(status->text(), c.want()) << c.name;
        choose(w, QString::fromLatin1(GetParam()));
        EXPECT_EQ(status->text(), c.want()) << c.name;
    }
}

// Alt and the underlined letter pick one item of a menu: no letter twice in one menu.
TEST_P(OneLanguage, NoMenuOffersAnAccessKeyTwice) {
    supplyBoth();
    writeFile("mirel.ini", {"[Main]", std::string("Language=") + GetParam()});
    start();
    TrayIcon tray(form->windowIcon());
    form->attachTray(tray);
    choose(*window, QString::fromLatin1(GetParam()));
    std::vector<std::pair<QString, QList<QAction*>>> menus;
    menus.emplace_back("menu bar", form->menuBar()->actions());
    for (QMenu* m : form->findChildren<QMenu*>()) menus.emplace_back(m->objectName(), m->actions());
    menus.emplace_back("tray", tray.menu()->actions());
    for (const auto& [name, actions] : menus) {
        std::set<QChar> keys;
        for (QAction* a : actions) {
            const QString text = a->text();
            const qsizetype amp = text.indexOf(QLatin1Char('&'));
            if (amp < 0 || amp + 1 >= text.size()) continue;
            const QChar key = text[amp + 1].toLower();
            EXPECT_TRUE(keys.insert(key).second)
                << GetParam() << ": " << name.toStdString() << " has &"
                << QString(key).toStdString() << " twice (" << text.toStdString() << ")";
        }
    }
}

// Every page tab and every field label of the window has an access key, and on each
// page Alt and a letter picks one thing: a menu of the bar, a tab or a field.
TEST_P(OneLanguage, EveryTabAndFieldLabelHasAnAccessKeyOfItsOwn) {
    supplyBoth();
    writeFile("mirel.ini", {"[Main]", std::string("Language=") + GetParam()});
    Window& w = start();
    choose(w, QString::fromLatin1(GetParam()));
    auto keyOf = [](const QString& text) -> std::optional<QChar> {
        for (qsizetype i = 0; i + 1 < text.size(); ++i) {
            if (text[i] != QLatin1Char('&')) continue;
            if (text[i + 1] != QLatin1Char('&')) return text[i + 1].toLower();
            ++i;
        }
        return std::nullopt;
    };
    std::map<QChar, QString> shared;  // on every page: the menu bar and the tabs
    auto add = [&](std::map<QChar, QString>& keys, const QString& text) {
        const std::optional<QChar> k = keyOf(text);
        ASSERT_TRUE(k) << GetParam() << ": \"" << text.toStdString() << "\" has no access key";
        const auto [it, fresh] = keys.emplace(*k, text);
        EXPECT_TRUE(fresh) << GetParam() << ": &" << QString(*k).toStdString() << " in \""
                           << text.toStdString() << "\" and \"" << it->second.toStdString() << "\"";
    };
    for (QAction* a : form->menuBar()->actions()) add(shared, a->text());
    for (int i = 0; i < w.page->count(); ++i) add(shared, w.page->tabText(i));
    for (int i = 0; i < w.page->count(); ++i) {
        std::map<QChar, QString> keys = shared;
        int labels = 0;
        for (QLabel* l : w.page->widget(i)->findChildren<QLabel*>()) {
            if (!l->buddy()) continue;
            add(keys, l->text());
            ++labels;
        }
        for (QAbstractButton* b : w.page->widget(i)->findChildren<QAbstractButton*>()) {
            if (keyOf(b->text())) add(keys, b->text());
        }
        if (w.page->widget(i)->objectName() == QLatin1String("TabSheet1")) {
            EXPECT_GE(labels, 8) << "the Config page's fields";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Files, OneLanguage, ::testing::Values("english.lng", "russian.lng"),
                         [](const auto& info) { return std::string(info.param).substr(0, 7); });

}  // namespace
}  // namespace mirel::test
