// The style sheet: choose, save, save as, and the colour value at the caret.
#include <QComboBox>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>

#include "page/stylesheet.h"
#include "platform/progfolder.h"
#include "platform/text.h"
#include "platform/textfile.h"
#include "ui/mainwindow.h"
#include "ui/prompter.h"
#include "ui/uitext.h"

namespace mirel {

void TForm1::combocssChange() {
    guarded([this] {
        const QString name = combocss->currentText();
        if (spaceTrim(fromQ(name)).empty()) return;
        setEditorLines(Memo1, readLines(resolveInFolder(folder_, qToPath(name))));
    });
}

void TForm1::mnSaveCssClick() {
    guarded([this] {
        writeLines(resolveInFolder(folder_, qToPath(combocss->currentText())), editorLines(Memo1));
    });
}

void TForm1::btSaveCssClick() {
    guarded([this] {
        const QString chosen = prompter_.saveFile(
            {QString(), pathToQ(folder_) + combocss->currentText(),
             QStringLiteral("CSS файлы (*.css)"), QStringLiteral("css")});
        auto rereadList = [this] { setComboFileNames(combocss, listStyleSheets(folder_)); };
        if (!chosen.isEmpty()) {
            try {
                writeLines(qToPath(chosen), editorLines(Memo1));
            } catch (...) {
                rereadList();
                throw;
            }
        }
        rereadList();
        if (!chosen.isEmpty()) setComboText(combocss, QFileInfo(chosen).fileName());
    });
}

void TForm1::Color1Click() {
    guarded([this] {
        QTextCursor cursor = Memo1->textCursor();
        const QTextBlock block = cursor.block();
        const QString line = block.text();
        const int column = cursor.positionInBlock();
        // Hexadecimal digits are ASCII: a stand-in with one byte per UTF-16 unit keeps
        // the positions of the line.
        std::string ascii(static_cast<std::size_t>(line.size()), '?');
        for (qsizetype i = 0; i < line.size(); ++i)
            if (line[i].unicode() < 128) ascii[static_cast<std::size_t>(i)] = char(line[i].unicode());
        const HexRun run = hexRunAt(ascii, static_cast<std::size_t>(column));
        if (run.empty()) return;
        const Rgb initial = colourFromHex(std::string_view(ascii).substr(run.begin, run.end - run.begin));
        const std::optional<QColor> chosen =
            prompter_.colour(QColor(initial.r, initial.g, initial.b));
        if (!chosen) return;
        const std::string hex = hexFromColour({chosen->red(), chosen->green(), chosen->blue()});

        QTextCursor edit(block);
        edit.setPosition(block.position() + static_cast<int>(run.begin));
        edit.setPosition(block.position() + static_cast<int>(run.end), QTextCursor::KeepAnchor);
        edit.insertText(QString::fromLatin1(hex.data(), static_cast<qsizetype>(hex.size())));
        QTextCursor caret(Memo1->document()->findBlockByNumber(block.blockNumber()));
        caret.setPosition(caret.block().position() +
                          std::min(column, caret.block().length() - 1));
        Memo1->setTextCursor(caret);
    });
}

}  // namespace mirel
