#include "ui/sectioncommands.h"

#include <QDialog>

#include "catalogue/document.h"
#include "lang/language.h"
#include "platform/text.h"
#include "ui/commandguard.h"
#include "ui/entrydialogs.h"
#include "ui/linkviews.h"
#include "ui/prompter.h"
#include "ui/uitext.h"

namespace mirel {

SectionCommands::SectionCommands(LinkViews& views, Prompter& prompter, const EntryDialogs& dialogs,
                                 TLanguage& language, QObject* parent)
    : QObject(parent), views_(views), prompter_(prompter), dialogs_(dialogs), language_(language) {}

void SectionCommands::btNew1Click() {
    guarded(prompter_, [this] {
        TfrNewRazdel& dialog = *dialogs_.newRazdel;
        if (prompter_.runModal(dialog) != QDialog::Accepted) return;
        const std::string name = fieldFromQ(dialog.name());
        if (spaceTrim(name).empty()) return;
        try {
            const std::size_t pos = views_.document().merge(name + "|", {});
            views_.RazdelToMain();
            views_.SaveMain();
            views_.selectSection(static_cast<int>(pos));
            views_.LoadRazdel(-1);
            views_.SaveRazdel();
        } catch (...) {
            prompter_.message(QStringLiteral("Ошибка"));
        }
    });
}

void SectionCommands::btDel1Click() {
    guarded(prompter_, [this] {
        const int i = views_.selectedSection();
        if (i < 0) return;
        if (!prompter_.confirm(QStringLiteral("Удалить раздел"))) return;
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
    });
}

void SectionCommands::btUp1Click() {
    guarded(prompter_, [this] {
        const int i = views_.selectedSection();
        if (i <= 0) return;
        views_.document().swapSections(static_cast<std::size_t>(i),
                                       static_cast<std::size_t>(i - 1));
        views_.fillSectionList();
        views_.selectSection(i - 1);
        views_.SaveMain();
    });
}

void SectionCommands::btDown1Click() {
    guarded(prompter_, [this] {
        const int i = views_.selectedSection();
        if (i < 0 || i + 1 >= views_.sectionCount()) return;
        views_.document().swapSections(static_cast<std::size_t>(i),
                                       static_cast<std::size_t>(i + 1));
        views_.fillSectionList();
        views_.selectSection(i + 1);
        views_.SaveMain();
    });
}

void SectionCommands::Save2Click() {
    guarded(prompter_, [this] { views_.SaveMain(); });
}

void SectionCommands::btRefreshClick() {
    guarded(prompter_, [this] { views_.LoadMain(); });
}

void SectionCommands::btRenameClick() {
    guarded(prompter_, [this] {
        const int i = views_.selectedSection();
        if (i < 0) return;
        CatalogueDocument& doc = views_.document();
        const auto pos = static_cast<std::size_t>(i);
        const QString old = views_.sectionText(i);
        const QString now =
            prompter_.input(QStringLiteral("Input"), toQ(language_.MessageText("Input")), old)
                .value_or(old);
        if (now == old) return;
        views_.setSectionText(i, now);
        try {
            const std::string name = fieldFromQ(now);
            doc.catalogue().setEntry(pos, name + "|" + doc.styleNames().at(pos));
            doc.setSectionName(pos, name);
            views_.SaveRazdel();
        } catch (...) {
            prompter_.message(QStringLiteral("Error"));
            views_.setSectionText(i, old);
            doc.setSectionName(pos, fieldFromQ(old));
            views_.SaveRazdel();
        }
    });
}

void SectionCommands::mainDblClick() {
    guarded(prompter_, [this] {
        const int i = views_.selectedSection();
        if (i < 0) return;
        CatalogueDocument& doc = views_.document();
        TfrNewRazdel& dialog = *dialogs_.newRazdel;
        const auto pos = static_cast<std::size_t>(i);
        dialog.setName(toQ(doc.catalogue().at(pos).entry));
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
    });
}

}  // namespace mirel
