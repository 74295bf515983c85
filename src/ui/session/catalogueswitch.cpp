#include "ui/session/catalogueswitch.h"

#include <QComboBox>
#include <exception>

#include "catalogue/document.h"
#include "platform/files/textfile.h"
#include "platform/folder/progfolder.h"
#include "ui/commandguard.h"
#include "ui/commands/exchangecommands.h"
#include "ui/messages.h"
#include "ui/prompter.h"
#include "ui/session/saveelsewhere.h"
#include "ui/uitext.h"
#include "ui/views/linkviews.h"

namespace mirel {

CatalogueSwitch::CatalogueSwitch(LinkViews& views, QComboBox* field, Prompter& prompter,
                                 ExchangeDialogState& dialogs, QObject* parent)
    : QObject(parent), views_(views), field_(field), prompter_(prompter), dialogs_(dialogs) {}

void CatalogueSwitch::markApplied() { applied_ = field_->currentText(); }

bool CatalogueSwitch::saveBeforeSwitch() {
    CatalogueDocument& doc = views_.document();
    // A catalogue that could not be read has nothing of the user's to keep.
    if (!doc.unsaved() || doc.saveRefused()) return true;
    try {
        views_.SaveMain();
        return true;
    } catch (const std::exception& e) {
        // The question that follows names the error: it is not shown twice.
        return saveElsewhere(prompter_, dialogs_, doc, errorText(e.what()),
                             msg(Msg::ButtonSwitchWithoutSaving));
    }
}

bool CatalogueSwitch::newCatalogueWanted(const QString& name) {
    if (fileExists(resolveInFolder(views_.document().folder(), qToPath(name)))) return true;
    return prompter_.choose(msg(Msg::CreateCatalogue, name),
                            {msg(Msg::ButtonCreate), msg(Msg::ButtonCancel)}) == 0;
}

void CatalogueSwitch::texExit() {
    guarded(prompter_, [this] {
        const QString name = field_->currentText();
        // Passing through the field without changing it keeps unsaved edits.
        if (name == applied_) return;
        if (name.trimmed().isEmpty() || !newCatalogueWanted(name)) {
            field_->setEditText(applied_);  // stays with the catalogue it has
            return;
        }
        // The views were left on the way here, so the catalogue holds every edit.
        if (!saveBeforeSwitch()) {
            field_->setEditText(applied_);  // stays with the catalogue it has
            return;
        }
        applied_ = name;
        CatalogueDocument& doc = views_.document();
        try {
            // A name without a file is the new catalogue the user asked for.
            if (!fileExists(resolveInFolder(doc.folder(), qToPath(name))))
                doc.setFileName(qToPath(name));
            doc.switchFile(qToPath(name));
        } catch (...) {
            views_.fillSectionList();
            views_.clearLinkViews();
            throw;
        }
        views_.fillSectionList();
        views_.announceCatalogue();
        views_.reportCutAtNul();
        // The section the views show is the selected one, so edits to it are kept.
        if (doc.sections().empty()) {
            views_.clearLinkViews();
        } else {
            views_.selectSection(0);
            views_.LoadRazdel(-1);
        }
        emit said(msg(Msg::CatalogueInUse, pathToQ(doc.filePath())));
    });
}

}  // namespace mirel
