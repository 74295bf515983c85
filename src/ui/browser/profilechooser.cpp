#include "ui/browser/profilechooser.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/folder/progfolder.h"
#include "ui/commandguard.h"
#include "ui/prompter.h"
#include "ui/uitext.h"

namespace mirel {

TfrBrowserProfiles::TfrBrowserProfiles(const ProfileChooserTexts& texts, Prompter& prompter,
                                       QWidget* parent, ProfileUse use)
    : QDialog(parent), use_(use), none_(texts.none), prompt_(texts.prompt), prompter_(prompter) {
    setObjectName(several() ? QStringLiteral("frStartPage") : QStringLiteral("frBrowserProfiles"));
    setWindowTitle(texts.caption);
    label_ = new QLabel(texts.prompt, this);
    label_->setObjectName(QStringLiteral("Label1"));
    label_->setWordWrap(true);
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("profiles"));
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    // Ticked from the keyboard with Space; a double click ticks rather than closes.
    label_->setBuddy(list_);

    auto* box = new QDialogButtonBox(this);
    QPushButton* other = box->addButton(texts.otherFolder, QDialogButtonBox::ActionRole);
    other->setObjectName(QStringLiteral("btOtherFolder"));
    other->setAutoDefault(false);
    QPushButton* ok = box->addButton(QDialogButtonBox::Ok);
    ok->setObjectName(QStringLiteral("sohoBitBtn1"));
    ok->setDefault(true);
    QPushButton* cancel = box->addButton(QDialogButtonBox::Cancel);
    cancel->setObjectName(QStringLiteral("sohoBitBtn2"));
    connect(other, &QPushButton::clicked, this, &TfrBrowserProfiles::otherFolderClick);
    connect(ok, &QPushButton::clicked, this, &TfrBrowserProfiles::okClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    if (!several())
        connect(list_, &QListWidget::itemDoubleClicked, this, &TfrBrowserProfiles::okClick);

    auto* lay = new QVBoxLayout(this);
    lay->addWidget(label_);
    lay->addWidget(list_, 1);
    lay->addWidget(box);
    resize(620, 320);
}

void TfrBrowserProfiles::setProfiles(std::vector<BrowserProfile> profiles) {
    found_ = std::move(profiles);
    other_.reset();
    list_->clear();
    for (const BrowserProfile& p : found_) addItem(p);
    label_->setText(found_.empty() ? none_ : prompt_);
    if (!found_.empty()) list_->setCurrentRow(0, QItemSelectionModel::ClearAndSelect);
}

void TfrBrowserProfiles::addItem(const BrowserProfile& p) {
    auto* item = new QListWidgetItem(QString::fromStdString(describeProfile(p)) +
                                     QStringLiteral("  \u2014  ") + pathToQ(p.folder));
    item->setToolTip(pathToQ(p.folder));
    if (several()) {
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
    list_->addItem(item);
}

std::vector<BrowserProfile> TfrBrowserProfiles::ticked() const {
    std::vector<BrowserProfile> out;
    for (int i = 0; i < list_->count() && i < static_cast<int>(found_.size()); ++i)
        if (list_->item(i)->checkState() == Qt::Checked)
            out.push_back(found_[static_cast<std::size_t>(i)]);
    return out;
}

std::optional<BrowserProfile> TfrBrowserProfiles::chosen() const {
    if (other_) return other_;
    const int row = list_->currentRow();
    if (row < 0 || row >= static_cast<int>(found_.size()) || list_->selectedItems().isEmpty())
        return std::nullopt;
    return found_[static_cast<std::size_t>(row)];
}

void TfrBrowserProfiles::otherFolderClick() {
    const QString folder = prompter_.folder(windowTitle(), pathToQ(homeFolder()));
    if (folder.isEmpty()) return;
    // A folder that holds no profile is said at once; the chooser stays open.
    guarded(prompter_, [&] {
        BrowserProfile p = profileInFolder(qToPath(folder), use_);
        if (!several()) {
            other_ = std::move(p);
            accept();
            return;
        }
        for (const BrowserProfile& q : found_)
            if (q.folder == p.folder) return;
        found_.push_back(p);
        addItem(p);
        label_->setText(prompt_);
    });
}

void TfrBrowserProfiles::okClick() {
    if (several() || chosen()) accept();
}

}  // namespace mirel
