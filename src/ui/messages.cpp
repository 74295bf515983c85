#include "ui/messages.h"

#include <QRegularExpression>
#include <string>
#include <unordered_map>
#include <vector>

#include "lang/language.h"
#include "lang/plural.h"
#include "platform/text.h"
#include "ui/uitext.h"

namespace mirel {

namespace {

const TLanguage* current = nullptr;

// Fills %1, %2, %3 in one pass, so a value that holds "%2" itself stays as it is.
QString fill(const QString& text, const QString* args, int count) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('%') && i + 1 < text.size()) {
            const int n = text[i + 1].digitValue();
            // With one value "%1" is replaced, while "%2" stays in the text, as does a "%" before
            // a non-digit, for which digitValue() gives -1.
            if (n >= 1 && n <= count) {
                out += args[n - 1];
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

// A file's value is one line: "\n" and "\r" in it stand for line breaks.
QString unescaped(const QString& value) {
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] == QLatin1Char('\\') && i + 1 < value.size() &&
            (value[i + 1] == QLatin1Char('n') || value[i + 1] == QLatin1Char('r'))) {
            out += value[++i] == QLatin1Char('n') ? QLatin1Char('\n') : QLatin1Char('\r');
            continue;
        }
        out += value[i];
    }
    return out;
}

// An empty translation counts as none. Escapes are resolved here, before fill() adds the values,
// so a path such as C:\new in a value keeps its backslash.
QString raw(Msg id) {
    const MessageDef& def = messageDef(id);
    if (current) {
        if (const std::optional<std::string> v = current->FindMessage(std::string(def.key)))
            if (!v->empty()) return unescaped(toQ(*v));
    }
    return QString::fromUtf8(def.builtIn.data(), static_cast<qsizetype>(def.builtIn.size()));
}

// A counted message's form for `n`: the file's for the category of its language, or
// its "other"; without either, the built-in English one.
QString rawCount(Msg id, std::uint64_t n) {
    const MessageDef& def = messageDef(id);
    if (current) {
        const std::string key(def.key);
        const auto count = static_cast<std::int64_t>(n);
        for (const std::string& form :
             {pluralCategory(current->Locale(), count), std::string("other")})
            if (const std::optional<std::string> v = current->FindMessage(key + '.' += form))
                if (!v->empty()) return unescaped(toQ(*v));
    }
    const std::string_view text = n == 1 ? def.builtIn : def.other;
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The errors the lower layers raise in a fixed English form with one value in it.
constexpr Msg kErrorForms[] = {
    Msg::CannotOpenFile, Msg::CannotCreateFile, Msg::CannotOpenFolder, Msg::CannotCreateFolder,
    Msg::NotAnInteger,   Msg::ListIndex,        Msg::FailedCreateKey,  Msg::FailedSetData};

}  // namespace

void setMessageLanguage(const TLanguage* language) { current = language; }

void releaseMessageLanguage(const TLanguage* language) {
    if (current == language) current = nullptr;
}

QString msg(Msg id) { return raw(id); }

QString msg(Msg id, const QString& a1) { return fill(raw(id), &a1, 1); }

QString msg(Msg id, const QString& a1, const QString& a2) {
    const QString args[] = {a1, a2};
    return fill(raw(id), args, 2);
}

QString msg(Msg id, const QString& a1, const QString& a2, const QString& a3) {
    const QString args[] = {a1, a2, a3};
    return fill(raw(id), args, 3);
}

namespace {

// The language in use as the matcher reads it: its file read once, not once a form.
struct FileMessages {
    std::unordered_map<std::string, std::string> values;  // keys in upper case
    std::vector<std::string> categories;                  // the locale's plural forms
};

FileMessages fileMessages() {
    FileMessages out;
    if (!current) return out;
    out.values = current->Messages();
    out.categories = countCategories(current->Locale());
    return out;
}

// The texts a message can read as in the language in use: its one text, or each form
// of a counted one.
QStringList formsOf(const MessageDef& def, const FileMessages& file) {
    const std::string key = asciiUpper(def.key);
    auto value = [&](const std::string& k) -> const std::string* {
        const auto it = file.values.find(k);
        return it == file.values.end() || it->second.empty() ? nullptr : &it->second;
    };
    QStringList out;
    if (!def.counted()) {
        const std::string* v = value(key);
        return {
            v ? unescaped(toQ(*v))
              : QString::fromUtf8(def.builtIn.data(), static_cast<qsizetype>(def.builtIn.size()))};
    }
    for (const std::string& form : file.categories)
        if (const std::string* v = value(key + '.' + asciiUpper(form))) out << unescaped(toQ(*v));
    for (const std::string_view text : {def.builtIn, def.other})
        out << QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    return out;
}

// The fixed text before the first %1..%3 and after the last: a text that does not
// start and end with them cannot be the message, and needs no pattern.
bool mayRead(const QString& form, const QString& text) {
    qsizetype first = -1, last = -1;
    for (qsizetype i = 0; i + 1 < form.size(); ++i)
        if (form[i] == QLatin1Char('%') && form[i + 1].digitValue() >= 1 &&
            form[i + 1].digitValue() <= 3) {
            if (first < 0) first = i;
            last = i + 2;
            ++i;
        }
    if (first < 0) return form == text;
    return text.startsWith(QStringView(form).left(first)) &&
           text.endsWith(QStringView(form).mid(last));
}

// The message whose text in the language in use reads as `text`, the longest fixed
// part winning; what stands in for %1, %2, %3 comes back in `args`.
int matchMessage(const QString& text, QStringList& args) {
    int best = -1;
    qsizetype bestFixed = 0;
    const FileMessages file = fileMessages();
    for (const MessageDef& def : programMessages()) {
        for (const QString& t : formsOf(def, file)) {
            if (!mayRead(t, text)) continue;
            QString pattern = QStringLiteral("^");
            std::vector<int> order;
            qsizetype fixed = 0;
            for (qsizetype i = 0; i < t.size(); ++i) {
                const int n =
                    i + 1 < t.size() && t[i] == QLatin1Char('%') ? t[i + 1].digitValue() : -1;
                if (n >= 1 && n <= 3) {
                    // A count is a number, so that "%1 links" cannot read as the form for one.
                    pattern +=
                        def.counted() && n == 1 ? QStringLiteral("(\\d+)") : QStringLiteral("(.*)");
                    order.push_back(n);
                    ++i;
                    continue;
                }
                pattern += QRegularExpression::escape(QString(t[i]));
                if (!t[i].isSpace()) ++fixed;
            }
            if (fixed <= bestFixed) continue;
            const QRegularExpression re(pattern + QLatin1Char('$'),
                                        QRegularExpression::DotMatchesEverythingOption);
            const QRegularExpressionMatch m = re.match(text);
            if (!m.hasMatch()) continue;
            best = static_cast<int>(def.id);
            bestFixed = fixed;
            args = QStringList(3);
            for (std::size_t k = 0; k < order.size(); ++k)
                args[order[k] - 1] = m.captured(static_cast<int>(k) + 1);
        }
    }
    return best;
}

// Messages inside messages ("Undone: Link x deleted") are taken apart too, a few deep.
SaidText parseSaid(const QString& text, int depth) {
    SaidText out;
    out.plain = text;
    QStringList args;
    if (depth >= 3 || text.isEmpty()) return out;
    out.id = matchMessage(text, args);
    if (out.id >= 0)
        for (const QString& a : args) out.args.push_back(parseSaid(a, depth + 1));
    return out;
}

}  // namespace

SaidText SaidText::parse(const QString& text) { return parseSaid(text, 0); }

QString SaidText::render() const {
    if (id < 0) return plain;
    QString filled[3];
    for (std::size_t i = 0; i < args.size() && i < 3; ++i) filled[i] = args[i].render();
    const auto message = static_cast<Msg>(id);
    if (messageDef(message).counted() && !args.empty())
        return fill(rawCount(message, args[0].plain.toULongLong()), filled, 3);
    return fill(raw(message), filled, 3);
}

QString msgCount(Msg id, std::uint64_t n) {
    const QString args[] = {QString::number(n)};
    return fill(rawCount(id, n), args, 1);
}

QString msgCount(Msg id, std::uint64_t n, const QString& a2) {
    const QString args[] = {QString::number(n), a2};
    return fill(rawCount(id, n), args, 2);
}

QString msgCount(Msg id, std::uint64_t n, const QString& a2, const QString& a3) {
    const QString args[] = {QString::number(n), a2, a3};
    return fill(rawCount(id, n), args, 3);
}

QString errorText(const std::string& what) {
    QString text = messageToQ(what);
    for (Msg form : kErrorForms) {
        const std::string_view english = messageDef(form).builtIn;
        const std::size_t at = english.find("%1");
        const QString before = QString::fromUtf8(english.substr(0, at));
        const QString after = QString::fromUtf8(english.substr(at + 2));
        if (text.size() > before.size() + after.size() && text.startsWith(before) &&
            text.endsWith(after))
            return msg(form, text.mid(before.size(), text.size() - before.size() - after.size()));
    }
    return text;
}

}  // namespace mirel
