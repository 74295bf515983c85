// The window's option pages: the Config page and the Favorites page.
#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <utility>
#include <vector>

#include "ui/mainwidgets.h"
#include "ui/window/layoutparts.h"

namespace mirel {

QWidget* buildConfigPage(MainWidgets& u) {
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("TabSheet1"));
    ConfigFields& f = u.config;

    f.zag = new QLineEdit(w);
    f.zag->setObjectName(QStringLiteral("zag"));
    f.foot = new QLineEdit(w);
    f.foot->setObjectName(QStringLiteral("foot"));
    f.name = new QLineEdit(w);
    f.name->setObjectName(QStringLiteral("name"));
    f.col = new QSpinBox(w);
    f.col->setObjectName(QStringLiteral("col"));
    f.col->setRange(1, 20);
    f.col->setValue(2);
    f.target = editableCombo(w, "target");
    f.target->addItems({QStringLiteral("_blank"), QStringLiteral("_top")});
    f.target->setEditText(QString());
    f.combocss = editableCombo(w, "combocss");
    f.Lang = editableCombo(w, "Lang");
    f.tex = editableCombo(w, "tex");
    f.ConfirmDel = new QCheckBox(QStringLiteral("Confirm to del"), w);
    f.ConfirmDel->setObjectName(QStringLiteral("ConfirmDel"));
    f.ConfirmDel->setChecked(true);
    f.PageSearch = new QCheckBox(QStringLiteral("Search field on the page"), w);
    f.PageSearch->setObjectName(QStringLiteral("PageSearch"));
    f.PageIcons = new QCheckBox(QStringLiteral("Icons of the links on the page"), w);
    f.PageIcons->setObjectName(QStringLiteral("PageIcons"));

    auto* fields = new QGridLayout;
    // The fields' captions, SohoLabel1 to SohoLabel8 as the language files name them.
    const std::pair<QLabel*, QWidget*> rows[] = {
        {label(w, "SohoLabel1", QStringLiteral("Header")), f.zag},
        {label(w, "SohoLabel2", QStringLiteral("Cols")), f.col},
        {label(w, "SohoLabel3", QStringLiteral("File")), f.name},
        {label(w, "SohoLabel4", QStringLiteral("Target")), f.target},
        {label(w, "SohoLabel5", QStringLiteral("Footer")), f.foot},
        {label(w, "SohoLabel6", QStringLiteral("Style")), f.combocss},
        {label(w, "SohoLabel8", QStringLiteral("Language")), f.Lang},
    };
    int r = 0;
    for (const auto& [l, field] : rows) {
        l->setBuddy(field);
        fields->addWidget(l, r, 0);
        fields->addWidget(field, r, 1);
        ++r;
    }
    fields->addWidget(label(w, "SohoLabel7", QStringLiteral("Options")), r++, 0, 1, 2);
    fields->addWidget(f.ConfirmDel, r++, 0, 1, 2);
    fields->addWidget(f.PageSearch, r++, 0, 1, 2);
    fields->addWidget(f.PageIcons, r++, 0, 1, 2);
    QLabel* texLabel = label(w, "LabelTex", QStringLiteral("Catalogue"));
    texLabel->setBuddy(f.tex);
    fields->addWidget(texLabel, r, 0);
    fields->addWidget(f.tex, r++, 1);
    fields->setRowStretch(r, 1);
    fields->setColumnStretch(1, 1);

    u.Memo1 = plainEditor(w, "Memo1");
    // Tab is a character in a multi-line editor; the tooltip says how to leave it.
    u.Memo1->setToolTip(QStringLiteral(
        "The style sheet, written into the head of the page. Tab types a tab; Ctrl+Tab goes "
        "to the next page."));
    u.Memo1->setContextMenuPolicy(Qt::ActionsContextMenu);
    u.Color1 = new QAction(QStringLiteral("Color"), u.Memo1);
    u.Color1->setObjectName(QStringLiteral("Color1"));
    u.Memo1->addAction(u.Color1);

    auto* lay = new QHBoxLayout(w);
    auto* left = new QWidget(w);
    left->setLayout(fields);
    left->setFixedWidth(300);
    lay->addWidget(left);
    lay->addWidget(u.Memo1, 1);

    // Tab follows the page as it reads: the fields top to bottom, then the style sheet.
    std::vector<QWidget*> order;
    for (const auto& row : rows) order.push_back(row.second);
    order.insert(order.end(), {f.ConfirmDel, f.PageSearch, f.PageIcons, f.tex, u.Memo1});
    for (std::size_t i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
    return w;
}

QWidget* buildFavoritesPage(MainWidgets& u) {
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("TabSheet2"));
    auto button = [w](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, w);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        return b;
    };
    u.Import = button("Import", QStringLiteral("Import"));
    u.Export = button("Export", QStringLiteral("Export"));
    u.ImportText = button("ImportText", QStringLiteral("Import"));
    u.ExportText = button("ExportText", QStringLiteral("Export"));
    u.sohoBitBtn1 = button("sohoBitBtn1", QStringLiteral("Import from html"));
    u.ImportBookmarks = button("ImportBookmarks", QStringLiteral("Import"));
    u.ExportBookmarks = button("ExportBookmarks", QStringLiteral("Export"));
    u.ImportBrowser = button("ImportBrowser", QStringLiteral("Import from browser"));

    auto* lay = new QGridLayout(w);
    lay->addWidget(label(w, "Label1", QStringLiteral("IE Explorer")), 0, 0, 1, 2);
    lay->addWidget(u.Import, 1, 0);
    lay->addWidget(u.Export, 1, 1);
    lay->addWidget(label(w, "Label2", QStringLiteral("Text file")), 2, 0, 1, 2);
    lay->addWidget(u.ImportText, 3, 0);
    lay->addWidget(u.ExportText, 3, 1);
    lay->addWidget(u.sohoBitBtn1, 4, 0, 1, 2);
    lay->addWidget(label(w, "Label3", QStringLiteral("Browser bookmarks file")), 5, 0, 1, 2);
    lay->addWidget(u.ImportBookmarks, 6, 0);
    lay->addWidget(u.ExportBookmarks, 6, 1);
    lay->addWidget(u.ImportBrowser, 7, 0, 1, 2);
    lay->setRowStretch(8, 1);
    lay->setColumnStretch(2, 1);
    return w;
}

}  // namespace mirel
