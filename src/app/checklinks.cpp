/*
 * Checks the catalogue's web links or fetches icons for their hosts, for a caller outside this
 * library. The two exported functions go through runCommand, which reads the settings and turns an
 * exception into a message and status 1. Both commands load the catalogue and let addressesOf pick
 * the addresses; these are views into the loaded text, which must outlive them.
 */
#include "app/checklinks.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <exception>
#include <memory>
#include <vector>

#include "app/iconcmd.h"
#include "app/querycatalogue.h"
#include "catalogue/linkline.h"
#include "catalogue/settingkeys.h"
#include "linkcheck/linkaddress.h"
#include "linkcheck/linkchecker.h"
#include "platform/codepage/codepage.h"
#include "platform/codepage/storedtext.h"
#include "platform/error.h"
#include "platform/folder/progfolder.h"
#include "platform/text.h"

namespace mirel {

namespace {

// One link to ask about; the section is an index into the catalogue's sections, so a result can be
// printed with its name.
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
            // Once a section has matched, the rest are passed over: with sections News, Maps and
            // NEWS, "news" takes the first and skips the third.
            if (named || !cp.equalsNoCase(text.sections[s].name(), wanted)) continue;
            named = true;
        }
        for (std::string_view line : text.links(text.sections[s])) {
            const std::string_view address = spaceTrim(splitLink(line).address);
            if (!address.empty()) targets.push_back({s, address});
        }
    }
    // A section that exists but has no links gives an empty list; the error is for a name that
    // matched nothing.
    if (!section.empty() && !named) throw Error("There is no section " + section);
    return targets;
}

int checkLinks(const std::string& folder, const Settings& settings, const std::string& section,
               std::ostream& out, std::ostream& err, bool progressToErr) {
    const CatalogueText text = loadCatalogue(folder, settings);
    const std::vector<Target> targets = addressesOf(text, section);
    std::vector<QUrl> urls;
    urls.reserve(targets.size());
    // One URL per target, in the same order: results()[i] is read below for targets[i], so an
    // address left out here would shift the later results.
    for (const Target& t : targets) urls.push_back(linkUrl(t.address));

    int argc = 1;
    char name[] = "mirel";
    char* argv[] = {name, nullptr};
    std::unique_ptr<QCoreApplication> app;
    // Qt allows one application object at a time, so one is made only when there is none. It
    // refers to argc and argv, which are declared before it so that they outlive it.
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
    // A quit sent before exec() has no effect, so the loop is entered only while a check is under
    // way; otherwise it could wait for good.
    if (checker.running()) loop.exec();
    if (progressToErr) err << '\n';

    bool bad = false;
    QueryLines lines(out);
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

int fetchIconsOf(const std::string& folder, const Settings& settings, const std::string& section,
                 std::ostream& out, std::ostream& err, bool progressToErr) {
    const CatalogueText text = loadCatalogue(folder, settings);
    std::vector<std::string_view> addresses;
    // The views point into text, not into the list of targets, so they stay valid when that list
    // goes after the loop.
    for (const Target& t : addressesOf(text, section)) addresses.push_back(t.address);
    return fetchIcons(folder, settings, addresses, out, err, progressToErr);
}

using Command = int (*)(const std::string&, const Settings&, const std::string&, std::ostream&,
                        std::ostream&, bool);

int runCommand(Command command, const char* folder, const char* section, std::ostream* out,
               std::ostream* err, int progressToErr) {
    try {
        // Read inside the try, so that a failure here is reported like one of the command's own.
        const Settings settings(resolveInFolder(folder, kSettingsFileName));
        return command(folder, settings, section, *out, *err, progressToErr != 0);
    } catch (const std::exception& e) {
        out->flush();
        *err << e.what() << '\n';
        return 1;
    }
}

}  // namespace

}  // namespace mirel

// Looked up by name at run time: the name must stay unmangled, exported and equal to
// kCheckLinksSymbol, and the parameters must match LinkCheckEntry, as such a lookup checks no
// types. No section is passed as an empty string, not null, since it becomes a std::string.
extern "C" __attribute__((visibility("default"))) int mirel_check_links(const char* folder,
                                                                        const char* section,
                                                                        std::ostream* out,
                                                                        std::ostream* err,
                                                                        int progressToErr) {
    return mirel::runCommand(mirel::checkLinks, folder, section, out, err, progressToErr);
}

extern "C" __attribute__((visibility("default"))) int mirel_fetch_icons(const char* folder,
                                                                        const char* section,
                                                                        std::ostream* out,
                                                                        std::ostream* err,
                                                                        int progressToErr) {
    return mirel::runCommand(mirel::fetchIconsOf, folder, section, out, err, progressToErr);
}
