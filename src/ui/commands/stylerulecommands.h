#pragma once
// The style rule dialogs: a rule body composed in the Edit style dialog appended to the
// style sheet, a section's individual style, and the Color tool.
#include <QObject>
#include <QString>

class QPlainTextEdit;

namespace mirel {

struct MainWidgets;
class LinkViews;
class Prompter;
struct StyleDialogs;

class StyleRuleCommands : public QObject {
    Q_OBJECT
public:
    // `dialogs` are the window's, filled once they are created; `styleSheet` is the
    // style sheet editor.
    StyleRuleCommands(LinkViews& views, Prompter& prompter, const StyleDialogs& dialogs,
                      QPlainTextEdit* styleSheet, QObject* parent = nullptr);

    // Runs its commands from the window's actions and controls.
    void connectTo(const MainWidgets& u);

signals:
    // What a command did, for the status bar.
    void said(const QString& text);

public slots:
    // Add style (the toolbar's btAddStyle, Css > Add style): composes a rule in the
    // Edit style dialog; on OK it becomes the style sheet's new last line.
    void btTempClick();
    // "Свой стиль": gives the selected section an individual style name.
    void btStyleClick();
    // The toolbar's Color: the Color tool, a colour code for the clipboard.
    void btColorClick();

private:
    LinkViews& views_;
    Prompter& prompter_;
    const StyleDialogs& dialogs_;
    QPlainTextEdit* styleSheet_;
};

}  // namespace mirel
