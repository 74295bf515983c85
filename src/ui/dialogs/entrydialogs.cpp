#include "ui/dialogs/entrydialogs.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "ui/dialogstart.h"
#include "ui/messages.h"
#include "ui/prompter.h"

namespace mirel {

namespace {

// Standard OK and Cancel; OK is the default button, Cancel answers Escape.
QDialogButtonBox* okCancel(QDialog* d, bool standardCaptions) {
    auto* box = new QDialogButtonBox(d);
    // Captions of their own are no standard buttons, which Qt would name anew when
    // the language changes.
    QPushButton* ok = standardCaptions
                          ? box->addButton(QDialogButtonBox::Ok)
                          : box->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    QPushButton* cancel =
        standardCaptions ? box->addButton(QDialogButtonBox::Cancel)
                         : box->addButton(QStringLiteral("&Отмена"), QDialogButtonBox::RejectRole);
    ok->setObjectName(QStringLiteral("sohoBitBtn1"));
    cancel->setObjectName(QStringLiteral("sohoBitBtn2"));
    ok->setDefault(true);
    QObject::connect(cancel, &QPushButton::clicked, d, &QDialog::reject);
    return box;
}

// Centred on the screen of the window they belong to, wherever that window is.
void centreOnScreen(QDialog* d) {
    const QWidget* owner = d->parentWidget() ? d->parentWidget()->window() : d;
    QScreen* screen = owner->screen();
    if (!screen) return;
    const QSize size = d->frameGeometry().size();
    d->move(screen->availableGeometry().center() - QPoint(size.width() / 2, size.height() / 2));
}

QPushButton* okButton(const QDialog* d) {
    return d->findChild<QPushButton*>(QStringLiteral("sohoBitBtn1"));
}

QLineEdit* lineEdit(QWidget* parent, const char* name, const QString& text = {}) {
    auto* e = new QLineEdit(text, parent);
    e->setObjectName(QLatin1String(name));
    e->setMinimumWidth(320);
    return e;
}

}  // namespace

// --- TfrNewRazdel -------------------------------------------------------------

TfrNewRazdel::TfrNewRazdel(Prompter& prompter, QWidget* parent)
    : QDialog(parent), prompter_(prompter) {
    setObjectName(QStringLiteral("frNewRazdel"));
    setDialogFlags(this, Qt::Dialog);
    setWindowTitle(QStringLiteral("New Line"));
    auto* label = new QLabel(QStringLiteral("Раздел"), this);
    label->setObjectName(QStringLiteral("sohoLabel1"));
    edit_ = lineEdit(this, "edit");
    label->setBuddy(edit_);
    auto* box = okCancel(this, true);
    connect(okButton(this), &QPushButton::clicked, this, &TfrNewRazdel::sohoBitBtn1Click);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(label);
    lay->addWidget(edit_);
    lay->addWidget(box);
    setFixedSize(sizeHint());
}

QString TfrNewRazdel::name() const { return edit_->text(); }
void TfrNewRazdel::setName(const QString& text) { edit_->setText(text); }

bool TfrNewRazdel::isRefused(QChar c) {
    return c.unicode() < 32 || QStringLiteral("\"*./\\:<>?").contains(c);
}

void TfrNewRazdel::sohoBitBtn1Click() {
    int result = QDialog::Accepted;
    const QString text = edit_->text();
    for (QChar c : text) {
        if (isRefused(c)) {
            prompter_.message(msg(Msg::BadSectionName));
            result = QDialog::Rejected;
        }
    }
    done(result);
}

void TfrNewRazdel::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    centreOnScreen(this);
    startAt(this, edit_, okButton(this));
    edit_->selectAll();
}

// --- TfrNewAddr ---------------------------------------------------------------

TfrNewAddr::TfrNewAddr(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frNewAddr"));
    setDialogFlags(this, Qt::Dialog);
    setWindowTitle(QStringLiteral("Адрес"));
    edit_ = lineEdit(this, "edit", QStringLiteral("http://"));
    edit2_ = lineEdit(this, "edit2");
    rem_ = lineEdit(this, "rem");
    auto* grid = new QGridLayout;
    const std::pair<const char*, QLineEdit*> rows[] = {
        {"URL", edit_}, {"Название", edit2_}, {"Описание", rem_}};
    int r = 0;
    for (const auto& [caption, field] : rows) {
        auto* l = new QLabel(QString::fromUtf8(caption), this);
        l->setObjectName(QStringLiteral("Label%1").arg(r + 1));
        l->setBuddy(field);
        grid->addWidget(l, r, 0);
        grid->addWidget(field, r, 1);
        ++r;
    }
    auto* box = okCancel(this, true);
    connect(okButton(this), &QPushButton::clicked, this, &TfrNewAddr::sohoBitBtn1Click);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(grid);
    lay->addWidget(box);
    setFixedSize(sizeHint());
}

QString TfrNewAddr::address() const { return edit_->text(); }
QString TfrNewAddr::title() const { return edit2_->text(); }
QString TfrNewAddr::description() const { return rem_->text(); }

void TfrNewAddr::setFields(const QString& address, const QString& title,
                           const QString& description) {
    edit_->setText(address);
    edit2_->setText(title);
    rem_->setText(description);
}

QString TfrNewAddr::completeAddress(const QString& address) {
    if (address.contains(QLatin1String("://"))) return address;
    return QStringLiteral("http://") + address;
}

void TfrNewAddr::sohoBitBtn1Click() {
    edit_->setText(completeAddress(edit_->text()));
    accept();
}

void TfrNewAddr::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    centreOnScreen(this);
    startAt(this, edit_, okButton(this));
}

// --- TfrAddToRazd -------------------------------------------------------------

TfrAddToRazd::TfrAddToRazd(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frAddToRazd"));
    setDialogFlags(this, Qt::Dialog);
    // A link from outside is added only when the user says so, every time.
    answerOnlyFreshKeys(this);
    setWindowTitle(QStringLiteral("Добавить в раздел"));
    razdel_ = new QListWidget(this);
    razdel_->setObjectName(QStringLiteral("razdel"));
    razdel_->setSelectionMode(QAbstractItemView::SingleSelection);
    adr_ = lineEdit(this, "adr", QStringLiteral("http://"));
    opis_ = lineEdit(this, "opis");
    rem_ = lineEdit(this, "rem");

    auto* left = new QVBoxLayout;
    auto* sectionLabel = new QLabel(QStringLiteral("Раздел"), this);
    sectionLabel->setObjectName(QStringLiteral("Label1"));
    sectionLabel->setBuddy(razdel_);
    left->addWidget(sectionLabel);
    left->addWidget(razdel_);
    auto* right = new QVBoxLayout;
    const std::pair<const char*, QLineEdit*> rows[] = {
        {"URL", adr_}, {"Название", opis_}, {"Описание", rem_}};
    int n = 2;
    for (const auto& [caption, field] : rows) {
        auto* l = new QLabel(QString::fromUtf8(caption), this);
        l->setObjectName(QStringLiteral("Label%1").arg(n++));
        l->setBuddy(field);
        right->addWidget(l);
        right->addWidget(field);
    }
    right->addStretch();
    auto* box = okCancel(this, false);
    connect(okButton(this), &QPushButton::clicked, this, &QDialog::accept);
    right->addWidget(box);
    auto* lay = new QHBoxLayout(this);
    lay->addLayout(left, 1);
    lay->addLayout(right, 1);
    resize(640, 300);
}

void TfrAddToRazd::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    centreOnScreen(this);
    // The section to choose comes first; its address is usually filled in already.
    startAt(this, razdel_, okButton(this));
}

void TfrAddToRazd::setCatalogue(const QString& path) {
    setWindowTitle(msg(Msg::AddToSectionOf, path));
}

int TfrAddToRazd::selectedSection() const {
    const QList<QListWidgetItem*> sel = razdel_->selectedItems();
    if (sel.isEmpty()) return -1;
    return razdel_->row(sel.constFirst());
}

}  // namespace mirel
