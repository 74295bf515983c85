#include "ui/commands/stylesheetcommands.h"

#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include "page/stylesheet.h"
#include "page/targetguard.h"
#include "platform/files/textfile.h"
#include "platform/folder/progfolder.h"
#include "platform/text.h"
#include "ui/commandguard.h"
#include "ui/mainwidgets.h"
#include "ui/messages.h"
#include "ui/prompter.h"
#include "ui/uitext.h"

namespace mirel {

StyleSheetCommands::StyleSheetCommands(std::string programFolder, const CatalogueDocument& doc,
                                       Prompter& prompter, QComboBox* chooser,
                                       QPlainTextEdit* editor, QObject* parent)
    : QObject(parent), folder_(std::move(programFolder)), doc_(doc), prompter_(prompter),
      chooser_(chooser), editor_(editor) {}

void StyleSheetCommands::writeStyleSheet(const std::string& path) {
    checkStyleSheetTarget(path, doc_);
    writeLines(path, editorLines(editor_));
}

void StyleSheetCommands::loadAtShow() {
    loaded_ = chooser_->currentText();
    const std::string css = resolveInFolder(folder_, qToPath(loaded_));
    if (fileExists(css)) setEditorLines(editor_, readLines(css));
    editor_->document()->setModified(false);
}

void StyleSheetCommands::markSaved() { editor_->document()->setModified(false); }

bool StyleSheetCommands::keepUnsavedText() {
    if (!editor_->document()->isModified()) return true;
    const int answer =
        prompter_.choose(msg(Msg::StyleSheetUnsaved, loaded_),
                         {msg(Msg::ButtonSave), msg(Msg::ButtonDiscard), msg(Msg::ButtonCancel)});
    if (answer == 0) {
        writeStyleSheet(resolveInFolder(folder_, qToPath(loaded_)));
        markSaved();
        return true;
    }
    return answer == 1;
}

void StyleSheetCommands::combocssChange() {
    guarded(prompter_, [this] {
        const QString name = chooser_->currentText();
        // The same name again (Enter after a pick from the list, too) reloads nothing.
        if (spaceTrim(fromQ(name)).empty() || name == loaded_) return;
        if (!keepUnsavedText()) {
            setComboText(chooser_, loaded_);
            return;
        }
        setEditorLines(editor_, readLines(resolveInFolder(folder_, qToPath(name))));
        loaded_ = name;
        markSaved();
        emit said(msg(Msg::StyleSheetLoaded, name));
    });
}

void StyleSheetCommands::mnSaveCssClick() {
    guarded(prompter_, [this] {
        writeStyleSheet(resolveInFolder(folder_, qToPath(chooser_->currentText())));
        loaded_ = chooser_->currentText();
        markSaved();
        emit said(msg(Msg::StyleSheetSaved, loaded_));
    });
}

void StyleSheetCommands::btSaveCssClick() {
    guarded(prompter_, [this] {
        const QString chosen =
            prompter_.saveFile({QString(), pathToQ(folder_) + chooser_->currentText(),
                                msg(Msg::CssFiles), QStringLiteral("css")});
        if (!chosen.isEmpty() && fileExists(qToPath(chosen)) &&
            !prompter_.confirmDefaultNo(msg(Msg::ReplaceFile, chosen)))
            return;
        auto rereadList = [this] { setComboFileNames(chooser_, listStyleSheets(folder_)); };
        if (!chosen.isEmpty()) {
            try {
                writeStyleSheet(qToPath(chosen));
            } catch (...) {
                rereadList();
                throw;
            }
        }
        rereadList();
        if (!chosen.isEmpty()) {
            loaded_ = QFileInfo(chosen).fileName();
            setComboText(chooser_, loaded_);
            markSaved();
            emit said(msg(Msg::StyleSheetSaved, chosen));
        }
    });
}

void StyleSheetCommands::Color1Click() {
    guarded(prompter_, [this] {
        QTextCursor cursor = editor_->textCursor();
        const QTextBlock block = cursor.block();
        const QString line = block.text();
        const int column = cursor.positionInBlock();
        // Hexadecimal digits are ASCII: a stand-in with one byte per UTF-16 unit keeps
        // the positions of the line.
        std::string ascii(static_cast<std::size_t>(line.size()), '?');
        for (qsizetype i = 0; i < line.size(); ++i)
            if (line[i].unicode() < 128)
                ascii[static_cast<std::size_t>(i)] = char(line[i].unicode());
        const HexRun run = hexRunAt(ascii, static_cast<std::size_t>(column));
        if (run.empty()) return;
        const Rgb initial =
            colourFromHex(std::string_view(ascii).substr(run.begin, run.end - run.begin));
        const std::optional<QColor> chosen =
            prompter_.colour(QColor(initial.r, initial.g, initial.b));
        if (!chosen) return;
        const std::string hex = hexFromColour({chosen->red(), chosen->green(), chosen->blue()});

        QTextCursor edit(block);
        edit.setPosition(block.position() + static_cast<int>(run.begin));
        edit.setPosition(block.position() + static_cast<int>(run.end), QTextCursor::KeepAnchor);
        edit.insertText(QString::fromLatin1(hex.data(), static_cast<qsizetype>(hex.size())));
        QTextCursor caret(editor_->document()->findBlockByNumber(block.blockNumber()));
        caret.setPosition(caret.block().position() + std::min(column, caret.block().length() - 1));
        editor_->setTextCursor(caret);
        emit said(msg(Msg::ColourReplaced, QStringLiteral("#") + QString::fromLatin1(hex.data())));
    });
}

void StyleSheetCommands::connectTo(const MainWidgets& u) {
    connect(u.mnSaveCss, &QAction::triggered, this, &StyleSheetCommands::mnSaveCssClick);
    connect(u.mnSaveAsCss, &QAction::triggered, this, &StyleSheetCommands::btSaveCssClick);
    connect(u.Color1, &QAction::triggered, this, &StyleSheetCommands::Color1Click);
    connect(u.config.combocss, &QComboBox::textActivated, this,
            &StyleSheetCommands::combocssChange);
    connect(u.config.combocss->lineEdit(), &QLineEdit::returnPressed, this,
            &StyleSheetCommands::combocssChange);
}

}  // namespace mirel
