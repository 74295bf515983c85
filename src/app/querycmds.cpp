#include "app/querycmds.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <memory>
#include <optional>
#include <ostream>
#include "app/iconcmd.h"

#include "catalogue/catalogue_file.h"
#include "catalogue/document.h"
#include "catalogue/duplicates.h"
#include "catalogue/linkline.h"
#include "catalogue/linksearch.h"
#include "catalogue/settings.h"
#include "linkcheck/linkaddress.h"
#include "linkcheck/linkchecker.h"
#include "platform/codepage/codepage.h"
#include "platform/codepage/storedtext.h"
#include "platform/error.h"
#include "platform/files/mappedfile.h"
#include "platform/files/textfile.h"
#include "platform/folder/progfolder.h"
#include "platform/text.h"

namespace mirel {

namespace {

// The catalogue file as the window would read it; none when it is missing (a question
// only reads, so the default catalogue stands in for it without being written).
std::string cataloguePath(const std::string& folder, const Settings& settings) {
    const std::string codePage = settings.readCodePage();
    if (!codePage.empty()) CodePage::setActive(codePage);
    CatalogueDocument doc(folder);
    doc.setFileName(CodePage::active().toFileName(settings.readMain().tex));
    std::string path = doc.filePath();
    if (!fileExists(path) && !directoryExists(path)) return {};
    return path;
}

CatalogueText loadCatalogue(const std::string& folder, const Settings& settings) {
    const std::string path = cataloguePath(folder, settings);
    if (path.empty()) return parseCatalogueText(joinLines(defaultCatalogueLines()));
    return readCatalogueText(path);
}

// Output in pieces, so a million lines never need memory of their own.
class Lines {
public:
    explicit Lines(std::ostream& out) : out_(out) {}
    ~Lines() { flush(); }
    // A stored field as UTF-8 on one line of its own column: tabs and line ends
    // inside it become spaces.
    Lines& field(std::string_view stored) {
        if (!first_) buf_ += '\t';
        first_ = false;
        const std::size_t at = buf_.size();
        bool plain = stored.find("&#") == std::string_view::npos;
        for (unsigned char c : stored) plain = plain && c < 0x80;
        if (plain)
            buf_ += stored;
        else
            buf_ += utf8FromStored(stored, TextUnit::Field);
        for (std::size_t i = at; i < buf_.size(); ++i)
            if (buf_[i] == '\t' || buf_[i] == '\r' || buf_[i] == '\n') buf_[i] = ' ';
        return *this;
    }
    Lines& text(const std::string& utf8) {
        if (!first_) buf_ += '\t';
        first_ = false;
        buf_ += utf8;
        return *this;
    }
    void end() {
        buf_ += '\n';
        first_ = true;
        if (buf_.size() >= 1 << 16) flush();
    }
    void flush() {
        out_.write(buf_.data(), static_cast<std::streamsize>(buf_.size()));
        out_.flush();
        buf_.clear();
    }

private:
    std::ostream& out_;
    std::string buf_;
    bool first_ = true;
};

int find(const std::string& folder, const Settings& settings, const std::string& utf8,
         std::ostream& out) {
    const std::string path = cataloguePath(folder, settings);
    // A large file is searched where it lies, not read into the program first.
    std::optional<MappedFile> mapped;
    std::string defaults;
    if (path.empty())
        defaults = joinLines(defaultCatalogueLines());
    else
        mapped.emplace(path);
    const std::string_view bytes = mapped ? mapped->bytes() : std::string_view(defaults);
    const CaseFolder folder_(CodePage::active());
    const LinkNeedle needle(storedFromUtf8(utf8, TextUnit::Field), folder_);
    std::size_t found = 0;
    Lines lines(out);
    searchCatalogueBytes(
        bytes, needle, folder_, [&](std::string_view entry, std::string_view line) {
            const LinkFields f = splitLink(line);
            lines.field(field(entry, 1)).field(f.address).field(f.title).field(f.description);
            lines.end();
            ++found;
        });
    return found ? 0 : 2;
}

int findDuplicates(const std::string& folder, const Settings& settings, std::ostream& out) {
    const CatalogueText text = loadCatalogue(folder, settings);
    const std::vector<DuplicateGroup> groups = findDuplicates(text);
    Lines lines(out);
    for (std::size_t g = 0; g < groups.size(); ++g) {
        for (const LinkHit& h : groups[g]) {
            const CatalogueText::Section& s = text.sections[h.section];
            const LinkFields f = splitLink(text.links(s)[h.line]);
            lines.text(std::to_string(g + 1)).field(s.name()).field(f.address).field(f.title);
            lines.end();
        }
    }
    return groups.empty() ? 0 : 2;
}

struct Target {
    std::size_t section;
    std::string_view address;
};

// The addresses of the catalogue's links, or of the section's (named in UTF-8, any
// letter case: the first of that name, as -export-section takes it). Throws Error when
// there is no such section.
std::vector<Target> addressesOf(const CatalogueText& text, const std::string& section) {
    const CodePage& cp = CodePage::active();
    bool named = false;
    const std::string wanted = storedFromUtf8(section, TextUnit::Field);
    std::vector<Target> targets;
    for (std::size_t s = 0; s < text.sections.size(); ++s) {
        if (!section.empty()) {
            if (named || !cp.equalsNoCase(text.sections[s].name(), wanted)) continue;
            named = true;
        }
        for (std::string_view line : text.links(text.sections[s])) {
            const std::string_view address = spaceTrim(splitLink(line).address);
            if (!address.empty()) targets.push_back({s, address});
        }
    }
    if (!section.empty() && !named) throw Error("There is no section " + section);
    return targets;
}

int checkLinks(const std::string& folder, const Settings& settings, const std::string& section,
               std::ostream& out, std::ostream& err, bool progressToErr) {
    const CatalogueText text = loadCatalogue(folder, settings);
    const std::vector<Target> targets = addressesOf(text, section);
    std::vector<QUrl> urls;
    urls.reserve(targets.size());
    for (const Target& t : targets) urls.push_back(linkUrl(t.address));

    int argc = 1;
    char name[] = "mirel";
    char* argv[] = {name, nullptr};
    std::unique_ptr<QCoreApplication> app;
    if (!QCoreApplication::instance()) app = std::make_unique<QCoreApplication>(argc, argv);
    LinkCheckOptions options;
    options.timeoutMs = settings.get(setting::LinkCheckTimeout);
    LinkChecker checker(options);
    QEventLoop loop;
    QObject::connect(&checker, &LinkChecker::finished, &loop, &QEventLoop::quit);
    if (progressToErr)
        QObject::connect(&checker, &LinkChecker::progress, [&err](int done, int total) {
            err << "\rChecking links: " << done << " of " << total << std::flush;
        });
    checker.start(urls);
    if (checker.running()) loop.exec();
    if (progressToErr) err << '\n';

    bool bad = false;
    Lines lines(out);
    for (std::size_t i = 0; i < targets.size(); ++i) {
        const LinkStatus& r = checker.results()[i];
        if (!r.bad()) continue;
        bad = true;
        lines.field(text.sections[targets[i].section].name()).field(targets[i].address);
        // A link led away from the web is told so: its new address is no link to take.
        const QString status = r.kind == LinkStatus::Kind::MovedAway
                                   ? QStringLiteral("moved to a non-web address (%1)").arg(r.status)
                                   : statusText(r);
        lines.text(status.toStdString()).text(r.newAddress.toStdString());
        lines.end();
    }
    return bad ? 2 : 0;
}

}  // namespace

bool isQueryJob(Job job) {
    return job == Job::Find || job == Job::FindDuplicates || job == Job::CheckLinks ||
           job == Job::FetchIcons;
}

int runQueryJob(const CommandLine& cmd, const std::string& folder, std::ostream& out,
                std::ostream& err, bool progressToErr) {
    try {
        const Settings settings(resolveInFolder(folder, kSettingsFileName));
        switch (cmd.job) {
            case Job::Find:
                return find(folder, settings, cmd.operands.at(0), out);
            case Job::FindDuplicates:
                return findDuplicates(folder, settings, out);
            case Job::CheckLinks:
                return checkLinks(folder, settings, cmd.section, out, err, progressToErr);
            case Job::FetchIcons: {
                const CatalogueText text = loadCatalogue(folder, settings);
                std::vector<std::string_view> addresses;
                for (const Target& t : addressesOf(text, cmd.section))
                    addresses.push_back(t.address);
                return fetchIcons(folder, settings, addresses, out, err, progressToErr);
            }
            default:
                return 1;
        }
    } catch (const std::exception& e) {
        out.flush();
        err << e.what() << '\n';
        return 1;
    }
}

}  // namespace mirel
