#include "ui/commands/stylerulecommands.h"

#include <QAction>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QToolButton>

#include "catalogue/document.h"
#include "page/stylerule.h"
#include "ui/commandguard.h"
#include "ui/dialogs/editstyledialog.h"
#include "ui/dialogs/styledialogs.h"
#include "ui/mainwidgets.h"
#include "ui/messages.h"
#include "ui/prompter.h"
#include "ui/uitext.h"
#include "ui/views/linkviews.h"

namespace mirel {

StyleRuleCommands::StyleRuleCommands(LinkViews& views, Prompter& prompter,
                                     const StyleDialogs& dialogs, QPlainTextEdit* styleSheet,
                                     QObject* parent)
    : QObject(parent), views_(views), prompter_(prompter), dialogs_(dialogs),
      styleSheet_(styleSheet) {}

void StyleRuleCommands::btTempClick() {
    guarded(prompter_, [this] {
        TfrEditStyle& dialog = *dialogs_.editStyle;
        if (prompter_.runModal(dialog) != QDialog::Accepted) return;
        // A line of its own after the last line; a final line end adds no empty line.
        const QString text = styleSheet_->toPlainText();
        QString line = toQ(dialog.ruleBody());
        if (!text.isEmpty() && !text.endsWith(QLatin1Char('\n'))) line.prepend(QLatin1Char('\n'));
        QTextCursor end(styleSheet_->document());
        end.movePosition(QTextCursor::End);
        end.insertText(line);
        emit said(msg(Msg::StyleAdded));
    });
}

void StyleRuleCommands::btStyleClick() {
    guarded(prompter_, [this] {
        CatalogueDocument& doc = views_.document();
        const int index = views_.selectedSection();
        TfrStyle& dialog = *dialogs_.style;
        dialog.setStyle(fieldToQ(individualStyle(doc, index)));
        if (prompter_.runModal(dialog) != QDialog::Accepted) return;
        setIndividualStyle(doc, index, fieldFromQ(dialog.style()));
        views_.RazdelToMain();
        views_.selectSection(index);
        emit said(msg(Msg::IndividualStyleSet,
                      QStringLiteral("«") + views_.sectionText(index) + QStringLiteral("»"),
                      dialog.style()));
    });
}

void StyleRuleCommands::btColorClick() {
    guarded(prompter_, [this] {
        TfrColor& tool = *dialogs_.color;
        tool.forgetCopied();
        prompter_.runModal(tool);
        if (!tool.copied().isEmpty()) emit said(msg(Msg::ColourCopied, tool.copied()));
    });
}

void StyleRuleCommands::connectTo(const MainWidgets& u) {
    connect(u.mnAddStyle, &QAction::triggered, this, &StyleRuleCommands::btTempClick);
    connect(u.btStyle, &QAction::triggered, this, &StyleRuleCommands::btStyleClick);
    connect(u.btColor->defaultAction(), &QAction::triggered, this,
            &StyleRuleCommands::btColorClick);
}

}  // namespace mirel
