#pragma once
// The style rule dialogs: a rule body composed in the Edit style dialog appended to the
// style sheet, a section's individual style, and the Color tool.
#include <QObject>
#include <QString>

class QPlainTextEdit;

namespace mirel {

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

signals:
    // What a command did, for the status bar.
    void said(const QString& text);

public slots:
    // Add style: on OK the rule body becomes the style sheet's new last line.
    void btTempClick();
    // Individual style of the selected section.
    void btStyleClick();
    // The Color tool.
    void btColorClick();

private:
    LinkViews& views_;
    Prompter& prompter_;
    const StyleDialogs& dialogs_;
    QPlainTextEdit* styleSheet_;
};

}  // namespace mirel
