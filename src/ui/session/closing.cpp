#include "ui/session/closing.h"

#include <QCloseEvent>
#include <QTableView>

#include "catalogue/document.h"
#include "catalogue/rescue.h"
#include "ui/commandguard.h"
#include "ui/commands/exchangecommands.h"
#include "ui/commands/pagecommands.h"
#include "ui/messages.h"
#include "ui/prompter.h"
#include "ui/session/saveelsewhere.h"
#include "ui/settings/placement.h"
#include "ui/settings/windowsettings.h"
#include "ui/uitext.h"
#include "ui/views/linkviews.h"

namespace mirel {

WindowClose::WindowClose(QWidget& window, WindowSettings& settings, ExchangeDialogState& dialogs,
                         LinkViews& views, PageCommands& page, const WindowPlacement& placement,
                         Prompter& prompter)
    : window_(window), settings_(settings), dialogs_(dialogs), views_(views), page_(page),
      placement_(placement), prompter_(prompter) {}

bool WindowClose::FormClose() {
    // Nothing was loaded when the window was never shown: nothing to write.
    if (!settings_.file()) return true;
    // Once the user chose to leave without the catalogue in its file, a failing step
    // after it is reported but keeps nobody in the window.
    bool leaving = false;
    try {
        // Closing moves no focus, so the focused view has not been left.
        views_.takeBackFocusedView();
        // A catalogue file that could not be read is never written over (closeEvent
        // has asked whether to close all the same).
        if (!views_.document().saveRefused()) views_.SaveMain();
    } catch (const std::exception& e) {
        if (!saveElsewhere(prompter_, dialogs_, views_.document(), errorText(e.what()),
                           msg(Msg::ButtonCloseWithoutSaving)))
            return false;
        leaving = true;
    }
    const bool rest = guarded(prompter_, [this] {
        page_.SaveConfig();
        const QTableView* grid = views_.grid();
        settings_.file()->writeColWidths(grid->columnWidth(0), grid->columnWidth(1));
        placement_.save(window_, *settings_.file());
        saveSelectedSection();
    });
    if (!rest && !leaving && !prompter_.confirm(msg(Msg::SettingsNotSaved))) return false;
    settings_.close();
    return true;
}

void WindowClose::saveSelectedSection() {
    const int i = views_.selectedSection();
    const SectionNames& names = views_.document().sectionNames();
    WindowPlacement::saveSection(*settings_.file(),
                                 i >= 0 && static_cast<std::size_t>(i) < names.size()
                                     ? std::string(names[static_cast<std::size_t>(i)])
                                     : std::string());
}

std::vector<std::string> WindowClose::saveWithoutQuestions() {
    std::vector<std::string> problems;
    // Nothing was loaded when the window was never shown: nothing to write.
    if (!settings_.file()) return problems;
    CatalogueDocument& doc = views_.document();
    // No one can be asked now: a merge that the brake stops is not made, and the
    // catalogue goes to a rescue file rather than over the other writer's version.
    struct Quiet {
        CatalogueDocument& doc;
        MergeHooks kept;
        explicit Quiet(CatalogueDocument& d) : doc(d), kept(d.mergeHooks()) {
            MergeHooks quiet = kept;
            quiet.confirmRemoval = {};
            doc.setMergeHooks(std::move(quiet));
        }
        ~Quiet() { doc.setMergeHooks(std::move(kept)); }
    } quiet(doc);
    try {
        views_.takeBackFocusedView();
    } catch (const std::exception& e) {
        problems.emplace_back(e.what());
    }
    std::string failed;
    try {
        // A catalogue file that could not be read is never written over.
        if (!doc.saveRefused())
            doc.SaveMain();
        else if (doc.unsaved())
            failed = "The catalogue file " + doc.filePath() +
                     " could not be read, so it is not written over";
    } catch (const std::exception& e) {
        failed = e.what();
    }
    if (!failed.empty() && doc.unsaved()) {
        try {
            // The same catalogue asked to be saved again (the session manager, then a
            // signal) is already in its rescue file.
            const std::uint64_t revision = doc.revision();
            if (rescuedTo_.empty() || rescuedRevision_ != revision) {
                rescuedTo_ = writeRescue(doc.filePath(), doc.catalogue());
                rescuedRevision_ = revision;
            }
            failed += "; the catalogue was kept as " + rescuedTo_;
        } catch (const std::exception& e) {
            failed += std::string("; nor could it be kept: ") + e.what();
        }
    }
    if (!failed.empty()) problems.push_back(std::move(failed));
    try {
        page_.SaveConfig();
        const QTableView* grid = views_.grid();
        settings_.file()->writeColWidths(grid->columnWidth(0), grid->columnWidth(1));
        placement_.save(window_, *settings_.file());
        saveSelectedSection();
    } catch (const std::exception& e) {
        problems.emplace_back(e.what());
    }
    return problems;
}

void WindowClose::closeEvent(QCloseEvent* e) {
    // Asked before anything is written or released, so that No leaves the window whole.
    if (question_ && !question_()) {
        e->ignore();
        return;
    }
    const CatalogueDocument& doc = views_.document();
    // Rather than keep the user in the window for good, offer to close without
    // writing a catalogue file that could not be read.
    if (settings_.file() && doc.saveRefused() &&
        !prompter_.confirm(msg(Msg::UnreadableCatalogueClose, pathToQ(doc.filePath())))) {
        e->ignore();
        return;
    }
    if (FormClose())
        e->accept();
    else
        e->ignore();
}

}  // namespace mirel
