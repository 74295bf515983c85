#pragma once
// Small builders shared by the files that lay out the main window, and its two option
// pages. Only those files include this.
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>

class QToolButton;

namespace mirel {

struct MainWidgets;

inline QLabel* label(QWidget* parent, const char* name, const QString& caption) {
    auto* l = new QLabel(caption, parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

inline QComboBox* editableCombo(QWidget* parent, const char* name) {
    auto* c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->setCompleter(nullptr);  // every keystroke is the name as typed
    return c;
}

inline QPlainTextEdit* plainEditor(QWidget* parent, const char* name) {
    auto* e = new QPlainTextEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setLineWrapMode(QPlainTextEdit::NoWrap);
    e->setWordWrapMode(QTextOption::NoWrap);
    return e;
}

// A group of items of a menu, put before the separator that precedes `last` (the
// File menu's Exit), with a separator of its own before the group.
class MenuGroup {
public:
    MenuGroup(QMenu* menu, QAction* last) : menu_(menu) {
        const QList<QAction*> items = menu->actions();
        const qsizetype at = items.indexOf(last);
        before_ = at > 0 && items[at - 1]->isSeparator() ? items[at - 1] : last;
        menu->insertSeparator(before_);
    }
    QAction* item(const char* name, const QString& caption) {
        auto* a = new QAction(caption, menu_);
        a->setObjectName(QLatin1String(name));
        menu_->insertAction(before_, a);
        return a;
    }

private:
    QMenu* menu_;
    QAction* before_;
};

// A flat picture button that shows `action`: a click triggers it, and the button takes
// its hint, picture and state from it; it keeps its own object name, by which the
// language files address its hint (mainlayout.cpp).
QToolButton* commandButton(QWidget* parent, const char* name, QAction* action, const QString& hint,
                           const QIcon& icon);
// A command that only its button shows: the action, nameless, is the button's own.
QToolButton* commandButton(QWidget* parent, const char* name, const QString& hint,
                           const QIcon& icon);

// The Config page (page settings, style sheet editor) and the Favorites page
// (exchange buttons).
QWidget* buildConfigPage(MainWidgets& u);
QWidget* buildFavoritesPage(MainWidgets& u);

}  // namespace mirel
