#include "ui/catalogueswitch.h"

#include <QComboBox>

#include "catalogue/document.h"
#include "ui/commandguard.h"
#include "ui/linkviews.h"
#include "ui/uitext.h"

namespace mirel {

CatalogueSwitch::CatalogueSwitch(LinkViews& views, QComboBox* field, Prompter& prompter,
                                 QObject* parent)
    : QObject(parent), views_(views), field_(field), prompter_(prompter) {}

void CatalogueSwitch::markApplied() { applied_ = field_->currentText(); }

void CatalogueSwitch::texExit() {
    guarded(prompter_, [this] {
        const QString name = field_->currentText();
        // Passing through the field without changing it keeps unsaved edits.
        if (name == applied_) return;
        applied_ = name;
        CatalogueDocument& doc = views_.document();
        try {
            doc.switchFile(qToPath(name));
        } catch (...) {
            views_.fillSectionList();
            throw;
        }
        views_.fillSectionList();
        views_.announceCatalogue();
        views_.reportCutAtNul();
        if (!doc.catalogue().empty()) views_.LoadRazdel(0);
    });
}

}  // namespace mirel
