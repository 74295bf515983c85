#include "nmhost/answers.h"

#include <sys/stat.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include "catalogue/savedin.h"
#include "catalogue/settings.h"
#include "nmhost/framing.h"
#include "platform/codepage/codepage.h"
#include "platform/codepage/outsidetext.h"
#include "platform/codepage/storedtext.h"
#include "platform/error.h"
#include "platform/files/textfile.h"
#include "platform/folder/progfolder.h"

namespace mirel::nmhost {

namespace {

// A page larger than this is no page that Start wrote for a browser to show.
constexpr off_t kMaxPage = 512LL * 1024 * 1024;
// A reply's bytes beside its text: {"ok":true,"part":n,"parts":n,"text":"","url":""}.
constexpr std::size_t kEnvelope = 128;

// The most bytes a UTF-16 unit takes in a JSON string: escaped, or as UTF-8.
std::size_t jsonBytes(char16_t c) {
    if (c == u'"' || c == u'\\') return 2;
    if (c < 0x20) return 6;
    if (c < 0x80) return 1;
    if (c < 0x800 || (c >= 0xD800 && c <= 0xDFFF)) return 2;
    return 3;
}

struct Folder {
    MainSettings main;
    const CodePage* cp = nullptr;
};

// The settings of the program folder, with their code page made the active one.
// Throws Error when the folder is missing or its settings name an unknown code page.
Folder readFolder(const std::string& folder) {
    if (!directoryExists(folder))
        throw Error("Tabrook has no program folder " + folder + " yet: start it once");
    Settings settings(resolveInFolder(folder, kSettingsFileName));
    settings.applyCodePage();
    return {settings.readMain(), &CodePage::active()};
}

QString utf8(const std::string& s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

}  // namespace

std::vector<QByteArray> pageReplies(const std::string& programFolder) {
    try {
        const Folder f = readFolder(programFolder);
        std::string path = f.cp->toFileName(f.main.file);
        if (!path.empty() && path.front() != '/') path = programFolder + path;
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0)
            throw Error("The page " + path +
                        " has not been written yet: press Start (F2) in Tabrook");
        if (!S_ISREG(st.st_mode) || st.st_size > kMaxPage)
            throw Error("The page " + path + " is no page file");
        const std::u16string text = f.cp->toUtf16(readFileBytes(path));
        const QString page = QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
        const QString url =
            QUrl::fromLocalFile(QString::fromStdString(path)).toString(QUrl::FullyEncoded);
        // Each part as large as a message may be, JSON's escapes counted; a character
        // of two units stays whole.
        std::vector<QString> parts;
        for (qsizetype at = 0; at < page.size() || parts.empty();) {
            std::size_t bytes =
                kEnvelope + (parts.empty() ? static_cast<std::size_t>(url.size()) * 3 : 0);
            qsizetype end = at;
            while (end < page.size() && bytes + jsonBytes(page.at(end).unicode()) <= kMaxMessage)
                bytes += jsonBytes(page.at(end++).unicode());
            if (end < page.size() && end > at + 1 && page.at(end).isLowSurrogate()) --end;
            parts.push_back(page.mid(at, end - at));
            at = end;
        }
        std::vector<QByteArray> replies;
        for (std::size_t i = 0; i < parts.size(); ++i) {
            QJsonObject o{{QLatin1String("ok"), true},
                          {QLatin1String("part"), static_cast<qint64>(i)},
                          {QLatin1String("parts"), static_cast<qint64>(parts.size())},
                          {QLatin1String("text"), parts[i]}};
            // Where the page lies, for the links written relative to it.
            if (i == 0) o.insert(QLatin1String("url"), url);
            replies.push_back(QJsonDocument(o).toJson(QJsonDocument::Compact));
        }
        return replies;
    } catch (const std::exception& e) {
        return {errorReply(utf8(e.what()))};
    }
}

QByteArray savedReply(const std::string& programFolder, const QString& link) {
    try {
        const Folder f = readFolder(programFolder);
        const std::string catalogue = resolveInFolder(programFolder, f.cp->toFileName(f.main.tex));
        QJsonArray sections;
        if (fileExists(catalogue)) {
            const std::u16string address(reinterpret_cast<const char16_t*>(link.utf16()),
                                         static_cast<std::size_t>(link.size()));
            for (const std::string& name :
                 sectionsKeeping(catalogue, storedFromOutsideAddress(address, *f.cp), *f.cp))
                sections.append(utf8(utf8FromStored(name, TextUnit::Field, *f.cp)));
        }
        return QJsonDocument(
                   QJsonObject{{QLatin1String("ok"), true}, {QLatin1String("sections"), sections}})
            .toJson(QJsonDocument::Compact);
    } catch (const std::exception& e) {
        return errorReply(utf8(e.what()));
    }
}

}  // namespace mirel::nmhost
