// Start (the page), the save-configuration command and Exit.
#include <QCheckBox>
#include <QTableWidget>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>

#include "page/page.h"
#include "platform/progfolder.h"
#include "platform/textfile.h"
#include "ui/mainwindow.h"
#include "ui/uitext.h"

namespace mirel {

void TForm1::reshowAfterStart() {
    // Showing the section again would drop what is typed in the view that still has
    // the focus.
    takeBackFocusedView();
    if (selectedSection() >= 0)
        LoadRazdel(-1);
    else if (!doc_.catalogue().empty())
        LoadRazdel(0);
}

void TForm1::Start() {
    const std::vector<std::string> css = editorLines(Memo1);
    PageInput in = pageInputFor(doc_);
    in.headLines = &headLines_;
    in.css = &css;
    in.title = fromQ(zag->text());
    in.foot = fromQ(foot->text());
    in.target = fromQ(target->currentText());
    in.col = col->value();
    try {
        writePage(in, qToPath(name_->text()));
    } catch (...) {
        reshowAfterStart();
        throw;
    }
    reshowAfterStart();
}

void TForm1::btStartClick() {
    guarded([this] { Start(); });
}

void TForm1::SaveConfig() {
    // Before the settings were read the fields hold no stored values to save.
    if (!settings_) return;
    ConfigValues v;
    v.tex = fromQ(tex->currentText());
    v.title = fromQ(zag->text());
    v.language = fromQ(Lang->currentText());
    v.col = col->value();
    v.file = fromQ(name_->text());
    v.css = fromQ(combocss->currentText());
    v.foot = fromQ(foot->text());
    v.target = fromQ(target->currentText());
    v.confirmDel = ConfirmDel->isChecked();
    settings_->writeConfig(v);
    writeLines(resolveInFolder(folder_, qToPath(combocss->currentText())), editorLines(Memo1));
}

void TForm1::btSaveClick() {
    guarded([this] { SaveConfig(); });
}

void TForm1::mnExitClick() { close(); }

}  // namespace mirel
