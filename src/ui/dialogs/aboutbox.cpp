#include "ui/dialogs/aboutbox.h"

#include <QDesktopServices>
#include <QFile>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <utility>

#include "ui/dialogstart.h"

namespace mirel {

const QString Maintainer::kName = QStringLiteral("Mira Elstone");
const QString Maintainer::kFirstName = QStringLiteral("Mira");
const QString Maintainer::kHomePage = QStringLiteral("https://mirel.example.org/");
const QString Maintainer::kMail = QStringLiteral("tabrook@mirel.example.org");

QUrl helpPageUrl(const std::string& programFolder) {
    return QUrl::fromLocalFile(QFile::decodeName(
        QByteArray(programFolder.data(), static_cast<qsizetype>(programFolder.size())) +
        "help.html"));
}

QUrl homePageUrl() { return QUrl(Maintainer::kHomePage); }

QUrl mailFromMenuUrl() {
    return QUrl(QStringLiteral("mailto:") + Maintainer::kMail +
                QStringLiteral("?Subject=Tabrook&body=Hello, ") + Maintainer::kFirstName +
                QStringLiteral(" !"));
}

QUrl mailFromAboutUrl() {
    return QUrl(QStringLiteral("mailto:") + Maintainer::kMail +
                QStringLiteral("?Subject=\"tabrook\""));
}

HotLabel::HotLabel(const QString& text, QWidget* parent) : QLabel(text, parent), normal_(font()) {
    setCursor(Qt::PointingHandCursor);
}

void HotLabel::enterEvent(QEnterEvent* e) {
    QFont f = normal_;
    f.setBold(true);
    setFont(f);
    setStyleSheet(QStringLiteral("color: navy"));
    QLabel::enterEvent(e);
}

void HotLabel::leaveEvent(QEvent* e) {
    setFont(normal_);
    setStyleSheet(QString());
    QLabel::leaveEvent(e);
}

void HotLabel::mouseReleaseEvent(QMouseEvent* e) {
    // A double click opens the target once, on its first click.
    const bool second = std::exchange(doubleClicked_, false);
    if (!second && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        emit clicked();
    QLabel::mouseReleaseEvent(e);
}

void HotLabel::mouseDoubleClickEvent(QMouseEvent* e) {
    doubleClicked_ = true;
    QLabel::mouseDoubleClickEvent(e);
}

TfrAbout::TfrAbout(QWidget* parent, Opener open)
    : QDialog(parent),
      open_(open ? std::move(open) : Opener([](const QUrl& u) { QDesktopServices::openUrl(u); })),
      timer_(new QTimer(this)) {
    setObjectName(QStringLiteral("frAbout"));
    setDialogFlags(this, Qt::Tool);
    setWindowTitle(QStringLiteral("About"));

    auto* word = new QHBoxLayout;
    word->addStretch();
    const char* text[] = {"A", "b", "o", "u", "t"};
    for (int i = 0; i < 5; ++i) {
        auto* l = new QLabel(QString::fromLatin1(text[i]), this);
        l->setObjectName(QStringLiteral("Label%1").arg(i + 1));
        QFont f(QStringLiteral("Tahoma"), 20);
        l->setFont(f);
        l->setStyleSheet(QStringLiteral("color: black"));
        l->setMinimumSize(36, 44);
        l->setAlignment(Qt::AlignCenter);
        letters_[static_cast<std::size_t>(i)] = l;
        word->addWidget(l);
    }
    word->addStretch();

    auto* product = new QLabel(QStringLiteral("Tabrook v 0.7.7"), this);
    product->setObjectName(QStringLiteral("Label6"));
    QFont bold = product->font();
    bold.setBold(true);
    product->setFont(bold);
    product->setStyleSheet(QStringLiteral("color: navy"));
    product->setAlignment(Qt::AlignCenter);

    auto* author = new QLabel(QStringLiteral("Author ") + Maintainer::kName, this);
    author->setObjectName(QStringLiteral("sohoLabel1"));
    auto* mail = new HotLabel(QStringLiteral("Mail    : ") + Maintainer::kMail, this);
    mail->setObjectName(QStringLiteral("sohoLabel2"));
    auto* home = new HotLabel(QStringLiteral("Home: ") + Maintainer::kHomePage, this);
    home->setObjectName(QStringLiteral("sohoLabel3"));
    connect(mail, &HotLabel::clicked, this, &TfrAbout::sohoLabel2DblClick);
    connect(home, &HotLabel::clicked, this, &TfrAbout::sohoLabel3Click);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("BitBtn1"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(word);
    layout->addWidget(product);
    layout->addSpacing(8);
    layout->addWidget(author);
    layout->addWidget(mail);
    layout->addWidget(home);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addStretch();
    layout->addLayout(buttons);

    timer_->setObjectName(QStringLiteral("Timer1"));
    timer_->setInterval(100);
    connect(timer_, &QTimer::timeout, this, &TfrAbout::Timer1Timer);
}

void TfrAbout::showEvent(QShowEvent* e) {
    if (const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
    timer_->start();
    QDialog::showEvent(e);
}

void TfrAbout::hideEvent(QHideEvent* e) {
    timer_->stop();
    QDialog::hideEvent(e);
}

void TfrAbout::Timer1Timer() {
    for (QLabel* l : letters_) Bias(l);
}

double TfrAbout::random() {
    return static_cast<double>(generator_() - std::mt19937::min()) /
           (static_cast<double>(std::mt19937::max() - std::mt19937::min()) + 1.0);
}

void TfrAbout::Bias(QLabel* label) {
    const QStringList families = QFontDatabase::families();
    const auto index = static_cast<qsizetype>(random() * static_cast<double>(families.size()));
    const int size = 20 + static_cast<int>(random() * 5);
    QFont f = label->font();
    f.setPointSize(size);
    if (index < families.size()) f.setFamily(families.at(index));
    label->setFont(f);
}

void TfrAbout::sohoLabel2DblClick() { open_(mailFromAboutUrl()); }

void TfrAbout::sohoLabel3Click() { open_(homePageUrl()); }

}  // namespace mirel
