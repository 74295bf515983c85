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
#include <QSystemTrayIcon>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <filesystem>
#include <set>

#include "platform/stores/profile.h"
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

INSTANTIATE_TEST_SUITE_P(Files, OneLanguage, ::testing::Values("english.lng", "russian.lng"),
                         [](const auto& info) { return std::string(info.param).substr(0, 7); });

}  // namespace
}  // namespace mirel::test
