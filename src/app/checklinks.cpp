#include "app/checklinks.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <algorithm>
#include <exception>
#include <memory>
#include <vector>

#include "app/querycatalogue.h"
#include "catalogue/linkline.h"
#include "linkcheck/linkaddress.h"
#include "linkcheck/linkchecker.h"
#include "platform/codepage/codepage.h"
#include "platform/codepage/storedtext.h"
#include "platform/error.h"
#include "platform/folder/progfolder.h"
#include "platform/text.h"

namespace mirel {

namespace {

int checkLinks(const std::string& folder, const Settings& settings, const std::string& section,
               std::ostream& out, std::ostream& err, bool progressToErr) {
    const CatalogueText text = loadCatalogue(folder, settings);
    const CodePage& cp = CodePage::active();
    bool named = false;
    const std::string wanted = storedFromUtf8(section, TextUnit::Field);
    struct Target {
        std::size_t section;
        std::string_view address;
    };
    std::vector<Target> targets;
    std::vector<QUrl> urls;
    for (std::size_t s = 0; s < text.sections.size(); ++s) {
        if (!section.empty()) {
            if (named || !cp.equalsNoCase(text.sections[s].name(), wanted)) continue;
            named = true;  // the first section of that name, as -export-section takes it
        }
        for (std::string_view line : text.links(text.sections[s])) {
            const std::string_view address = spaceTrim(splitLink(line).address);
            if (address.empty()) continue;
            targets.push_back({s, address});
            urls.push_back(linkUrl(address));
        }
    }
    if (!section.empty() && !named) throw Error("There is no section " + section);

    int argc = 1;
    char name[] = "mirel";
    char* argv[] = {name, nullptr};
    std::unique_ptr<QCoreApplication> app;
    if (!QCoreApplication::instance()) app = std::make_unique<QCoreApplication>(argc, argv);
    LinkCheckOptions options;
    options.timeoutMs = std::max(1, settings.readInteger("LinkCheck", "Timeout", 10000));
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
    QueryLines lines(out);
    for (std::size_t i = 0; i < targets.size(); ++i) {
        const LinkStatus& r = checker.results()[i];
        if (!r.bad()) continue;
        bad = true;
        lines.field(text.sections[targets[i].section].name()).field(targets[i].address);
        lines.text(statusText(r).toStdString()).text(r.newAddress.toStdString());
        lines.end();
    }
    return bad ? 2 : 0;
}

}  // namespace

}  // namespace mirel

extern "C" __attribute__((visibility("default"))) int mirel_check_links(const char* folder,
                                                                        const char* section,
                                                                        std::ostream* out,
                                                                        std::ostream* err,
                                                                        int progressToErr) {
    try {
        const mirel::Settings settings(mirel::resolveInFolder(folder, mirel::kSettingsFileName));
        return mirel::checkLinks(folder, settings, section, *out, *err, progressToErr != 0);
    } catch (const std::exception& e) {
        out->flush();
        *err << e.what() << '\n';
        return 1;
    }
}
