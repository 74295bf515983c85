#include "ui/commands/sectioncommands.h"

#include <QAction>
#include <QDialog>
#include <QToolButton>

#include "catalogue/catalogue.h"
#include "catalogue/document.h"
#include "lang/language.h"
#include "platform/text.h"
#include "ui/commandguard.h"
#include "ui/dialogs/entrydialogs.h"
#include "ui/mainwidgets.h"
#include "ui/messages.h"
#include "ui/prompter.h"
#include "ui/uitext.h"
#include "ui/views/linkviews.h"
#include "ui/views/sectionlist.h"

namespace mirel {

namespace {

// A name as a message shows it: quoted, so spaces at its ends can be seen.
QString quoted(const QString& name) { return QStringLiteral("«") + name + QStringLiteral("»"); }

QString reason(std::exception_ptr error) {
    try {
        std::rethrow_exception(std::move(error));
    } catch (const std::exception& e) {
        return errorText(e.what());
    } catch (...) {
        return {};
    }
}

}  // namespace

SectionCommands::SectionCommands(LinkViews& views, Prompter& prompter, const EntryDialogs& dialogs,
                                 TLanguage& language, QObject* parent)
    : QObject(parent), views_(views), prompter_(prompter), dialogs_(dialogs), language_(language) {}

void SectionCommands::btNew1Click() {
    guarded(prompter_, [this] {
        TfrNewRazdel& dialog = *dialogs_.newRazdel;
        if (prompter_.runModal(dialog) != QDialog::Accepted) return;
        const QString shown = dialog.name();
        const std::string name = fieldFromQ(shown);
        if (spaceTrim(name).empty()) return;
        try {
            const std::size_t before = views_.document().sections().size();
            const std::size_t pos = views_.document().merge(name + "|", {});
            views_.RazdelToMain();
            views_.SaveMain();
            views_.selectSection(static_cast<int>(pos));
            views_.LoadRazdel(-1);
            views_.SaveRazdel();
            const bool added = views_.document().sections().size() > before;
            emit said(msg(added ? Msg::SectionAdded : Msg::SectionExists, quoted(shown)));
        } catch (...) {
            // Said once, with what went wrong: the section may be in the list unsaved.
            prompter_.message(
                msg(Msg::NewSectionFailed, quoted(shown), reason(std::current_exception())));
        }
    });
}

void SectionCommands::btDel1Click() {
    guarded(prompter_, [this] {
        const int i = views_.selectedSection();
        if (i < 0) return;
        const QString name = views_.sectionText(i);
        if (!prompter_.confirmDefaultNo(msg(Msg::DeleteSection, name))) return;
        views_.document().removeSection(static_cast<std::size_t>(i));
        views_.RazdelToMain();
        if (i > 0)
            views_.selectSection(i - 1);
        else if (views_.sectionCount() > 0)
            views_.selectSection(0);
        else
            views_.clearLinkViews();  // nothing is left to show
        try {
            views_.SaveMain();
        } catch (...) {
            // The views still hold the deleted section; leaving the grid would store
            // its rows into the newly selected one.
            views_.LoadRazdel(-1);
            throw;
        }
        views_.LoadRazdel(-1);
        emit said(msg(Msg::SectionDeleted, quoted(name)));
    });
}

bool SectionCommands::moveSection(int index, int delta) {
    const int other = index + delta;
    if (index < 0 || other < 0 || other >= views_.sectionCount()) return false;
    views_.document().swapSections(static_cast<std::size_t>(index),
                                   static_cast<std::size_t>(other));
    views_.fillSectionList();
    views_.selectSection(other);
    views_.SaveMain();
    return true;
}

void SectionCommands::moveSelected(int delta) {
    guarded(prompter_, [this, delta] {
        const int i = views_.selectedSection();
        if (i < 0) return;
        const QString name = views_.sectionText(i);
        if (moveSection(i, delta))
            emit said(msg(delta < 0 ? Msg::SectionMovedUp : Msg::SectionMovedDown, quoted(name)));
    });
}

void SectionCommands::btUp1Click() { moveSelected(-1); }

void SectionCommands::btDown1Click() { moveSelected(+1); }

void SectionCommands::moveSelectedUp() { moveSelected(-1); }

void SectionCommands::moveSelectedDown() { moveSelected(+1); }

void SectionCommands::Save2Click() {
    guarded(prompter_, [this] {
        views_.SaveMain();
        emit said(msg(Msg::CatalogueSaved, pathToQ(views_.document().filePath())));
    });
}

void SectionCommands::btRefreshClick() {
    guarded(prompter_, [this] {
        // Undo brings the dropped changes back, but the user may not know that.
        if (unsaved_ && unsaved_() &&
            !prompter_.confirmDefaultNo(
                msg(Msg::RefreshUnsaved, pathToQ(views_.document().filePath()))))
            return;
        views_.LoadMain();
        emit said(msg(Msg::CatalogueReread, pathToQ(views_.document().filePath())));
    });
}

void SectionCommands::btRenameClick() {
    guarded(prompter_, [this] {
        const int i = views_.selectedSection();
        if (i < 0) return;
        CatalogueDocument& doc = views_.document();
        const auto pos = static_cast<std::size_t>(i);
        const QString old = views_.sectionText(i);
        const QString now =
            prompter_.input(msg(Msg::InputCaption), toQ(language_.MessageText("Input")), old)
                .value_or(old);
        if (now == old) return;
        views_.setSectionText(i, now);
        try {
            const std::string name = fieldFromQ(now);
            doc.catalogue().setEntry(pos, name + "|" + std::string(doc.styleNames().at(pos)));
            doc.setSectionName(pos, name);
            views_.SaveRazdel();
        } catch (...) {
            prompter_.message(
                msg(Msg::RenameFailed, quoted(now), reason(std::current_exception())));
            views_.setSectionText(i, old);
            doc.setSectionName(pos, fieldFromQ(old));
            views_.SaveRazdel();
            return;
        }
        emit said(msg(Msg::SectionRenamed, quoted(old), quoted(now)));
    });
}

void SectionCommands::mainDblClick() {
    guarded(prompter_, [this] {
        const int i = views_.selectedSection();
        if (i < 0) return;
        CatalogueDocument& doc = views_.document();
        TfrNewRazdel& dialog = *dialogs_.newRazdel;
        const auto pos = static_cast<std::size_t>(i);
        const QString old = views_.sectionText(i);
        dialog.setName(toQ(doc.sections().at(pos).entry));
        if (prompter_.runModal(dialog) != QDialog::Accepted) return;
        const std::string entry = fromQ(dialog.name());
        if (spaceTrim(entry).empty()) return;
        // The accepted text is the whole entry text: name, and "|" and a style name
        // when it carries them.
        doc.catalogue().setEntry(pos, entry);
        views_.RazdelToMain();
        views_.selectSection(i);
        views_.SaveMain();
        views_.SaveRazdel();
        emit said(msg(Msg::SectionRenamed, quoted(old), quoted(views_.sectionText(i))));
    });
}

void SectionCommands::connectTo(const MainWidgets& u) {
    connect(u.btNew, &QAction::triggered, this, &SectionCommands::btNew1Click);
    connect(u.btDel, &QAction::triggered, this, &SectionCommands::btDel1Click);
    connect(u.btUp1->defaultAction(), &QAction::triggered, this, &SectionCommands::btUp1Click);
    connect(u.btDown1->defaultAction(), &QAction::triggered, this, &SectionCommands::btDown1Click);
    connect(u.btSave1, &QAction::triggered, this, &SectionCommands::Save2Click);
    connect(u.btRename, &QAction::triggered, this, &SectionCommands::btRenameClick);
    connect(u.btRefresh, &QAction::triggered, this, &SectionCommands::btRefreshClick);
    connect(u.main, &QAbstractItemView::doubleClicked, this, &SectionCommands::mainDblClick);
}

}  // namespace mirel
