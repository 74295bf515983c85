#include "ui/dialogs/editstyledialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "ui/dialogstart.h"
#include "ui/prompter.h"
#include "ui/uitext.h"

namespace mirel {

namespace {

QStringList list(std::initializer_list<const char*> items) {
    QStringList out;
    for (const char* s : items) out << QString::fromLatin1(s);
    return out;
}

std::string textOf(const QComboBox* c) { return fromQ(c->currentText()); }
std::string textOf(const QLineEdit* e) { return fromQ(e->text()); }
std::string textOf(const ColourField* f) { return fromQ(f->text()); }

}  // namespace

TfrEditStyle::TfrEditStyle(Prompter& prompter, QWidget* parent)
    : QDialog(parent), picker_(prompter) {
    setObjectName(QStringLiteral("frEditStyle"));
    setDialogFlags(this, Qt::Dialog);
    setWindowTitle(QStringLiteral("Edit style"));

    ff_ = combo("ff", list({"Arial, Helvetica, sans-serif", "Times New Roman, Times, serif",
                            "Courier New, Courier, mono", "Georgia, Times New Roman, Times, serif",
                            "Verdana, Arial, Helvetica, sans-serif"}));
    ff_->setEditText(QString());
    fs_ = combo("fs", list({"", "bold", "italic", "oblique", ""}));
    fw_ = combo("fw", list({"", "normal", "bold", "bolder", "lighter"}));
    fz_ = combo(
        "fz", list({"", "xx-small", "x-small", "small", "medium", "large", "x-large", "xx-large"}));
    fz1_ = new QSpinBox(this);
    fz1_->setObjectName(QStringLiteral("fz1"));
    fz1_->setRange(0, 1000);
    static constexpr const char* kDecorations[5][2] = {
        {"c1", "none"}, {"c2", "underline"}, {"c3", "overline"}, {"c4", "strike"}, {"c5", "blink"}};
    auto* decoration = new QGroupBox(QStringLiteral("text-decoration"), this);
    decoration->setObjectName(QStringLiteral("GroupBox1"));
    auto* decorationLay = new QHBoxLayout(decoration);
    for (int i = 0; i < 5; ++i) {
        c_[i] = new QCheckBox(QLatin1String(kDecorations[i][1]), decoration);
        c_[i]->setObjectName(QLatin1String(kDecorations[i][0]));
        decorationLay->addWidget(c_[i]);
    }
    va_ = combo("va", list({"", "baseline", "sub", "super", "top-text", "top", "middle", "bottom",
                            "bottom-text"}));
    ta_ = combo("ta", list({"", "left", "center", "right", "justify"}));
    tt_ = combo("tt", list({"", "none", "Capitalize", "UPPERCASE", "lowercase"}));
    ls_ = line("ls");
    color_ = colour("color");
    bgcolor_ = colour("bgcolor");
    bgimage_ = line("bgimage");
    width_ = line("width");
    height_ = line("height");
    b1_ = line("b1");
    b11_ = colour("b11");
    b2_ = line("b2");
    b21_ = colour("b21");
    b3_ = line("b3");
    b31_ = colour("b31");
    b4_ = line("b4");
    b41_ = colour("b41");
    bs_ = combo("bs", list({"", "none", "dotted", "dashed", "solid", "double", "groove", "ridge",
                            "inset", "outset"}));
    const char* margins[4] = {"m1", "m2", "m3", "m4"};
    const char* paddings[4] = {"p1", "p2", "p3", "p4"};
    for (int i = 0; i < 4; ++i) {
        m_[i] = line(margins[i]);
        p_[i] = line(paddings[i]);
    }

    // Two columns of labelled rows: text on the left, boxes on the right.
    auto* left = new QGridLayout;
    auto* right = new QGridLayout;
    auto row = [this](QGridLayout* g, const char* caption, QWidget* a, QWidget* b = nullptr) {
        const int r = g->rowCount();
        auto* l = new QLabel(QLatin1String(caption), this);
        l->setBuddy(a);
        g->addWidget(l, r, 0);
        g->addWidget(a, r, 1, 1, b ? 1 : 2);
        if (b) g->addWidget(b, r, 2);
    };
    row(left, "font-family", ff_);
    row(left, "font-style", fs_);
    row(left, "font-weight", fw_);
    row(left, "font-size", fz_, fz1_);
    left->addWidget(decoration, left->rowCount(), 0, 1, 3);
    row(left, "vertical-align", va_);
    row(left, "text-align", ta_);
    row(left, "text-transform", tt_);
    row(left, "letter-spacing", ls_);
    row(left, "color", color_);
    row(left, "background-color", bgcolor_);
    row(left, "background-image", bgimage_);
    row(left, "width", width_);
    row(left, "height", height_);
    row(right, "border-top-width", b1_, b11_);
    row(right, "border-left-width", b2_, b21_);
    row(right, "border-right-width", b3_, b31_);
    row(right, "border-bottom-width", b4_, b41_);
    row(right, "border-style", bs_);
    const char* marginLabels[4] = {"margin-top", "margin-left", "margin-right", "margin-bottom"};
    const char* paddingLabels[4] = {"padding-top", "padding-left", "padding-right",
                                    "padding-bottom"};
    for (int i = 0; i < 4; ++i) row(right, marginLabels[i], m_[i]);
    for (int i = 0; i < 4; ++i) row(right, paddingLabels[i], p_[i]);
    left->setRowStretch(left->rowCount(), 1);
    right->setRowStretch(right->rowCount(), 1);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QDialogButtonBox::Ok);
    QPushButton* cancel = buttons->addButton(QDialogButtonBox::Cancel);
    ok->setObjectName(QStringLiteral("sohoBitBtn1"));
    cancel->setObjectName(QStringLiteral("sohoBitBtn2"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &TfrEditStyle::sohoBitBtn1Click);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* columns = new QHBoxLayout;
    columns->addLayout(left, 1);
    columns->addSpacing(12);
    columns->addLayout(right, 1);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(columns);
    lay->addWidget(buttons);
}

QComboBox* TfrEditStyle::combo(const char* name, const QStringList& choices) {
    auto* c = new QComboBox(this);
    c->setObjectName(QLatin1String(name));
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->addItems(choices);
    c->setMinimumWidth(220);
    return c;
}

QLineEdit* TfrEditStyle::line(const char* name) {
    auto* e = new QLineEdit(this);
    e->setObjectName(QLatin1String(name));
    return e;
}

ColourField* TfrEditStyle::colour(const char* name) {
    auto* f = new ColourField(name, this);
    connect(f, &ColourField::buttonClicked, this, [this, f] { colorButtonClick(f); });
    return f;
}

StyleFields TfrEditStyle::fields() const {
    StyleFields f;
    f.ff = textOf(ff_);
    f.fs = textOf(fs_);
    f.fw = textOf(fw_);
    f.fz = textOf(fz_);
    f.fz1 = fz1_->value();
    for (int i = 0; i < 5; ++i) f.decoration[static_cast<std::size_t>(i)] = c_[i]->isChecked();
    f.va = textOf(va_);
    f.ta = textOf(ta_);
    f.tt = textOf(tt_);
    f.ls = textOf(ls_);
    f.color = textOf(color_);
    f.bgcolor = textOf(bgcolor_);
    f.bgimage = textOf(bgimage_);
    f.width = textOf(width_);
    f.height = textOf(height_);
    f.b1 = textOf(b1_);
    f.b2 = textOf(b2_);
    f.b3 = textOf(b3_);
    f.b4 = textOf(b4_);
    f.b11 = textOf(b11_);
    f.b21 = textOf(b21_);
    f.b31 = textOf(b31_);
    f.b41 = textOf(b41_);
    f.bs = textOf(bs_);
    std::string* margins[4] = {&f.m1, &f.m2, &f.m3, &f.m4};
    std::string* paddings[4] = {&f.p1, &f.p2, &f.p3, &f.p4};
    for (int i = 0; i < 4; ++i) {
        *margins[i] = textOf(m_[i]);
        *paddings[i] = textOf(p_[i]);
    }
    return f;
}

void TfrEditStyle::sohoBitBtn1Click() {
    body_ = composeRuleBody(fields());
    accept();
}

void TfrEditStyle::colorButtonClick(ColourField* field) { picker_.pick(*field); }

void TfrEditStyle::FormShow() { body_.clear(); }

void TfrEditStyle::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    FormShow();
    startAt(this, ff_, findChild<QPushButton*>(QStringLiteral("sohoBitBtn1")));
}

}  // namespace mirel
