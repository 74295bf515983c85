// Commands on the section list: new, delete, move, rename, save, reload.
#include <QDialog>
#include <QListWidget>

#include "platform/text.h"
#include "ui/entrydialogs.h"
#include "ui/mainwindow.h"
#include "ui/prompter.h"
#include "ui/uitext.h"

namespace mirel {

void TForm1::btNew1Click() {
    guarded([this] {
        if (prompter_.runModal(*frNewRazdel_) != QDialog::Accepted) return;
        const std::string name = fromQ(frNewRazdel_->name());
        if (spaceTrim(name).empty()) return;
        try {
            const std::size_t pos = doc_.merge(name + "|", {});
            RazdelToMain();
            SaveMain();
            selectSection(static_cast<int>(pos));
            LoadRazdel(-1);
            SaveRazdel();
        } catch (...) {
            prompter_.message(QStringLiteral("Ошибка"));
        }
    });
}

void TForm1::btDel1Click() {
    guarded([this] {
        const int i = selectedSection();
        if (i < 0) return;
        if (!prompter_.confirm(QStringLiteral("Удалить раздел"))) return;
        doc_.removeSection(static_cast<std::size_t>(i));
        RazdelToMain();
        if (i > 0)
            selectSection(i - 1);
        else if (main->count() > 0)
            selectSection(0);
        else
            clearLinkViews();  // nothing is left to show
        try {
            SaveMain();
        } catch (...) {
            // The views still hold the deleted section; leaving the grid would store
            // its rows into the newly selected one.
            LoadRazdel(-1);
            throw;
        }
        LoadRazdel(-1);
    });
}

void TForm1::btUp1Click() {
    guarded([this] {
        const int i = selectedSection();
        if (i <= 0) return;
        doc_.swapSections(static_cast<std::size_t>(i), static_cast<std::size_t>(i - 1));
        fillSectionList();
        selectSection(i - 1);
        SaveMain();
    });
}

void TForm1::btDown1Click() {
    guarded([this] {
        const int i = selectedSection();
        if (i < 0 || i + 1 >= main->count()) return;
        doc_.swapSections(static_cast<std::size_t>(i), static_cast<std::size_t>(i + 1));
        fillSectionList();
        selectSection(i + 1);
        SaveMain();
    });
}

void TForm1::Save2Click() {
    guarded([this] { SaveMain(); });
}

void TForm1::btRefreshClick() {
    guarded([this] { LoadMain(); });
}

void TForm1::btRenameClick() {
    guarded([this] {
        const int i = selectedSection();
        if (i < 0) return;
        const auto pos = static_cast<std::size_t>(i);
        const QString old = main->item(i)->text();
        const QString now =
            prompter_.input(QStringLiteral("Input"), toQ(language_.MessageText("Input")), old)
                .value_or(old);
        if (now == old) return;
        main->item(i)->setText(now);
        try {
            const std::string name = fromQ(now);
            doc_.catalogue().setEntry(pos, name + "|" + doc_.styleNames().at(pos));
            doc_.setSectionName(pos, name);
            SaveRazdel();
        } catch (...) {
            prompter_.message(QStringLiteral("Error"));
            main->item(i)->setText(old);
            doc_.setSectionName(pos, fromQ(old));
            SaveRazdel();
        }
    });
}

void TForm1::mainDblClick() {
    guarded([this] {
        const int i = selectedSection();
        if (i < 0) return;
        const auto pos = static_cast<std::size_t>(i);
        frNewRazdel_->setName(toQ(doc_.catalogue().at(pos).entry));
        if (prompter_.runModal(*frNewRazdel_) != QDialog::Accepted) return;
        const std::string entry = fromQ(frNewRazdel_->name());
        if (spaceTrim(entry).empty()) return;
        // The accepted text is the whole entry text: name, and "|" and a style name
        // when it carries them.
        doc_.catalogue().setEntry(pos, entry);
        RazdelToMain();
        selectSection(i);
        SaveMain();
        SaveRazdel();
    });
}

}  // namespace mirel
