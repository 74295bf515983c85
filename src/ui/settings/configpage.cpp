#include "ui/settings/configpage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>

#include "page/page.h"
#include "ui/uitext.h"

namespace mirel {

void ConfigPage::show(const MainSettings& m) {
    setComboText(f_.tex, storedPathToQ(m.tex));
    setComboText(f_.Lang, storedPathToQ(m.language));
    f_.zag->setText(toQ(m.title));
    f_.foot->setText(toQ(m.foot));
    f_.col->setValue(m.col);
    f_.name->setText(storedPathToQ(m.file));
    setComboText(f_.combocss, storedPathToQ(m.css));
    setComboText(f_.target, toQ(m.target));
    f_.ConfirmDel->setChecked(m.confirmDel);
    f_.PageSearch->setChecked(m.pageSearch);
    f_.PageIcons->setChecked(m.icons);
}

ConfigValues ConfigPage::values() const {
    // File names and paths are kept as the file system's names; one the settings
    // file cannot hold is refused here, before anything is written.
    static const std::string store = "the settings file";
    ConfigValues v;
    v.tex = storedPathFromQ(f_.tex->currentText(), store);
    v.title = fromQ(f_.zag->text());
    v.language = storedPathFromQ(f_.Lang->currentText(), store);
    v.col = f_.col->value();
    v.file = storedPathFromQ(f_.name->text(), store);
    v.css = storedPathFromQ(f_.combocss->currentText(), store);
    v.foot = fromQ(f_.foot->text());
    v.target = fromQ(f_.target->currentText());
    v.confirmDel = f_.ConfirmDel->isChecked();
    v.pageSearch = f_.PageSearch->isChecked();
    v.icons = f_.PageIcons->isChecked();
    return v;
}

void ConfigPage::fillPageInput(PageInput& in) const {
    in.title = fromQ(f_.zag->text());
    in.foot = fromQ(f_.foot->text());
    in.target = fromQ(f_.target->currentText());
    in.col = f_.col->value();
    in.search = f_.PageSearch->isChecked();
}

bool ConfigPage::icons() const { return f_.PageIcons->isChecked(); }

std::string ConfigPage::pagePath() const { return qToPath(f_.name->text()); }

std::string ConfigPage::styleSheetName() const { return qToPath(f_.combocss->currentText()); }

}  // namespace mirel
