#include "ui/dialogs/styledialogs.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/desktop.h"
#include "ui/dialogstart.h"

namespace mirel {

namespace {

QPushButton* addButton(QDialogButtonBox* box, QDialogButtonBox::ButtonRole role, const char* name,
                       const QString& caption) {
    QPushButton* b = box->addButton(caption, role);
    b->setObjectName(QLatin1String(name));
    return b;
}

}  // namespace

// --- TfrStyle -------------------------------------------------------------------

TfrStyle::TfrStyle(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frStyle"));
    setDialogFlags(this, Qt::Dialog);
    setWindowTitle(QStringLiteral("Индивидуальный стиль"));
    auto* label = new QLabel(QStringLiteral("Стиль"), this);
    label->setObjectName(QStringLiteral("Label1"));
    edit_ = new QLineEdit(this);
    edit_->setObjectName(QStringLiteral("edit"));
    edit_->setMinimumWidth(260);
    label->setBuddy(edit_);
    auto* box = new QDialogButtonBox(this);
    QPushButton* ok = addButton(box, QDialogButtonBox::AcceptRole, "btOK", QStringLiteral("&OK"));
    QPushButton* cancel =
        addButton(box, QDialogButtonBox::RejectRole, "btCancel", QStringLiteral("&Отменить"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(label);
    lay->addWidget(edit_);
    lay->addWidget(box);
    setFixedSize(sizeHint());
}

QString TfrStyle::style() const { return edit_->text(); }
void TfrStyle::setStyle(const QString& style) { edit_->setText(style); }

void TfrStyle::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    startAt(this, edit_, findChild<QPushButton*>(QStringLiteral("btOK")));
    edit_->selectAll();
}

// --- TfrColor -------------------------------------------------------------------

TfrColor::TfrColor(Prompter& prompter, Desktop& desktop, QWidget* parent)
    : QDialog(parent), picker_(prompter), desktop_(desktop) {
    setObjectName(QStringLiteral("frColor"));
    setDialogFlags(this, Qt::Tool);
    // The one tool window of its kind: its caption says what it is for.
    setWindowTitle(QStringLiteral("Color"));
    auto* label = new QLabel(QStringLiteral("Color"), this);
    label->setObjectName(QStringLiteral("Label1"));
    color_ = new ColourField("color", this);
    color_->setMinimumWidth(160);
    label->setBuddy(color_);
    connect(color_, &ColourField::buttonClicked, this, &TfrColor::colorButtonClick);
    auto* box = new QDialogButtonBox(this);
    QPushButton* ok =
        addButton(box, QDialogButtonBox::AcceptRole, "sohoBitBtn1", QStringLiteral("OK"));
    QPushButton* cancel =
        addButton(box, QDialogButtonBox::RejectRole, "sohoBitBtn2", QStringLiteral("Cancel"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(color_, 1);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(row);
    lay->addWidget(box);
    setFixedSize(sizeHint());
}

void TfrColor::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    startAt(this, color_->edit(), findChild<QPushButton*>(QStringLiteral("sohoBitBtn1")));
}

void TfrColor::colorButtonClick() {
    if (const std::optional<QString> code = picker_.pick(*color_)) {
        desktop_.setClipboardText(*code);
        copied_ = *code;
    }
}

}  // namespace mirel
