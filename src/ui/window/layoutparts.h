#pragma once
// Small builders shared by the files that lay out the main window, and its two option
// pages. Only those files include this.
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>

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

// The Config page (page settings, style sheet editor) and the Favorites page
// (exchange buttons).
QWidget* buildConfigPage(MainWidgets& u);
QWidget* buildFavoritesPage(MainWidgets& u);

}  // namespace mirel
