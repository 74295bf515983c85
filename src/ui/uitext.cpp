#include "ui/uitext.h"

#include <QComboBox>
#include <QFile>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTextDocument>
#include <QWidget>

#include "platform/codepage/codepage.h"
#include "platform/codepage/storedtext.h"

namespace mirel {

namespace {

QString shown(std::string_view bytes, TextUnit unit) {
    const std::u16string s = shownFromStored(bytes, unit);
    // Unit for unit: QString::fromUtf16 would drop a leading U+FEFF and take a leading
    // U+FFFE to swap the bytes of all the rest.
    return QString(reinterpret_cast<const QChar*>(s.data()), static_cast<qsizetype>(s.size()));
}

std::string stored(const QString& text, TextUnit unit) {
    return storedFromUtf16(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                               static_cast<std::size_t>(text.size())),
                           unit);
}

}  // namespace

QString toQ(std::string_view bytes) { return shown(bytes, TextUnit::Line); }
std::string fromQ(const QString& text) { return stored(text, TextUnit::Line); }

QString fieldToQ(std::string_view bytes) { return shown(bytes, TextUnit::Field); }
std::string fieldFromQ(const QString& text) { return stored(text, TextUnit::Field); }

// Two steps: the active code page turns the stored bytes into a file name, which is then decoded
// like any other path.
QString storedPathToQ(std::string_view bytes) {
    return pathToQ(CodePage::active().toFileName(bytes));
}

std::string storedPathFromQ(const QString& path, const std::string& store) {
    return storablePath(qToPath(path), store);
}

QString pathToQ(const std::string& path) {
    return QFile::decodeName(QByteArray(path.data(), static_cast<qsizetype>(path.size())));
}

std::string qToPath(const QString& path) {
    QByteArray b = QFile::encodeName(path);
    return std::string(b.constData(), static_cast<std::size_t>(b.size()));
}

QString messageToQ(const std::string& message) {
    QByteArray b(message.data(), static_cast<qsizetype>(message.size()));
    QString s = QString::fromUtf8(b);
    // Bytes that are not valid UTF-8 decode to U+FFFD and do not encode back to themselves: a lone
    // E9 comes back as EF BF BD. Such a message is taken as stored text.
    if (s.toUtf8() == b) return s;
    return toQ(message);
}

std::vector<std::string> editorLines(const QPlainTextEdit* edit) {
    // The raw text: toPlainText() would turn no-break spaces into plain ones.
    QString text = edit->document()->toRawText();
    for (QChar& c : text)
        if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator) c = QLatin1Char('\n');
    QStringList parts = text.split(QLatin1Char('\n'));
    // Just one empty part is dropped: "a", an empty line and "b" with a final line end split into
    // four parts and give three lines. An empty document splits into one empty part and gives
    // none.
    if (!parts.isEmpty() && parts.last().isEmpty()) parts.removeLast();
    std::vector<std::string> lines;
    lines.reserve(static_cast<std::size_t>(parts.size()));
    for (const QString& p : parts) lines.push_back(fromQ(p));
    return lines;
}

void setEditorLines(QPlainTextEdit* edit, const std::vector<std::string>& lines) {
    QStringList parts;
    parts.reserve(static_cast<qsizetype>(lines.size()));
    for (const std::string& l : lines) parts << toQ(l);
    edit->setPlainText(parts.join(QLatin1Char('\n')));
}

namespace {

// The entry that reads as the box's text becomes the current one, so the arrow keys
// go on from it (and not from an entry the text does not show).
void showText(QComboBox* box, const QString& text) {
    box->setCurrentIndex(box->findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive));
    box->setEditText(text);
}

}  // namespace

void setComboFileNames(QComboBox* box, const std::vector<std::string>& names) {
    QSignalBlocker block(box);
    const QString text = box->currentText();
    box->clear();
    for (const std::string& n : names) box->addItem(pathToQ(n));
    showText(box, text);
}

void setComboText(QComboBox* box, const QString& text) {
    QSignalBlocker block(box);
    showText(box, text);
}

bool isWithin(const QWidget* w, const QWidget* area) {
    // isAncestorOf() is false for the widget itself, hence the separate comparison. A null pointer
    // on either side gives false.
    return w && area && (w == area || area->isAncestorOf(w));
}

}  // namespace mirel
