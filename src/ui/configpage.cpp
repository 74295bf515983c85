#include "ui/configpage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>

#include "page/page.h"
#include "ui/uitext.h"

namespace mirel {

void ConfigPage::show(const MainSettings& m) {
    setComboText(f_.tex, toQ(m.tex));
    setComboText(f_.Lang, toQ(m.language));
    f_.zag->setText(toQ(m.title));
    f_.foot->setText(toQ(m.foot));
    f_.col->setValue(m.col);
    f_.name->setText(toQ(m.file));
    setComboText(f_.combocss, toQ(m.css));
    setComboText(f_.target, toQ(m.target));
    f_.ConfirmDel->setChecked(m.confirmDel);
}

ConfigValues ConfigPage::values() const {
    ConfigValues v;
    v.tex = fromQ(f_.tex->currentText());
    v.title = fromQ(f_.zag->text());
    v.language = fromQ(f_.Lang->currentText());
    v.col = f_.col->value();
    v.file = fromQ(f_.name->text());
    v.css = fromQ(f_.combocss->currentText());
    v.foot = fromQ(f_.foot->text());
    v.target = fromQ(f_.target->currentText());
    v.confirmDel = f_.ConfirmDel->isChecked();
    return v;
}

void ConfigPage::fillPageInput(PageInput& in) const {
    in.title = fromQ(f_.zag->text());
    in.foot = fromQ(f_.foot->text());
    in.target = fromQ(f_.target->currentText());
    in.col = f_.col->value();
}

std::string ConfigPage::pagePath() const { return qToPath(f_.name->text()); }

std::string ConfigPage::styleSheetName() const { return qToPath(f_.combocss->currentText()); }

}  // namespace mirel
