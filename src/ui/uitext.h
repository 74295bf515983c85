#pragma once
// The window's side of the byte strings: stored text is in the active code page,
// file-system paths are in the locale's encoding (UTF-8 here).
#include <QString>
#include <QStringList>
#include <string>
#include <string_view>
#include <vector>

class QComboBox;
class QPlainTextEdit;
class QWidget;

namespace mirel {

// Stored text as the window shows it and back (platform/storedtext.h): a character
// the code page cannot hold is stored as a reference and shown as itself; a line
// break becomes a space. toQ/fromQ take a whole line, in which "|" separates fields;
// fieldToQ/fieldFromQ one field, in which a "|" is stored as "&#124;".
QString toQ(std::string_view bytes);
std::string fromQ(const QString& text);
QString fieldToQ(std::string_view bytes);
std::string fieldFromQ(const QString& text);

// A path kept in a code-page file (the settings file): shown as the file-system path
// it names, and stored only when it comes back unchanged; otherwise Error naming the
// path and `store`.
QString storedPathToQ(std::string_view bytes);
std::string storedPathFromQ(const QString& path, const std::string& store);

QString pathToQ(const std::string& path);
std::string qToPath(const QString& path);

// An error message may name a path (locale encoding) or carry stored text (code page).
QString messageToQ(const std::string& message);

// The lines of a multi-line field as stored lines: a final line end adds no line and
// an empty field is no line at all.
std::vector<std::string> editorLines(const QPlainTextEdit* edit);
void setEditorLines(QPlainTextEdit* edit, const std::vector<std::string>& lines);

// Replaces a drop-down's list by names of files (file-system encoding) and keeps the
// text of its edit field, without announcing a change of the text.
void setComboFileNames(QComboBox* box, const std::vector<std::string>& names);
// Sets the edit field's text without announcing a change.
void setComboText(QComboBox* box, const QString& text);

// `w` is `area` or one of its children (a cell editor is part of its grid).
bool isWithin(const QWidget* w, const QWidget* area);

}  // namespace mirel
