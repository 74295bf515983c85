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
                                       QWidget* parent)
    : QDialog(parent), none_(texts.none), prompt_(texts.prompt), prompter_(prompter) {
    setObjectName(QStringLiteral("frBrowserProfiles"));
    setWindowTitle(texts.caption);
    label_ = new QLabel(texts.prompt, this);
    label_->setObjectName(QStringLiteral("Label1"));
    label_->setWordWrap(true);
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("profiles"));
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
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
    for (const BrowserProfile& p : found_) {
        auto* item = new QListWidgetItem(QString::fromStdString(describeProfile(p)) +
                                         QStringLiteral("  \u2014  ") + pathToQ(p.folder));
        item->setToolTip(pathToQ(p.folder));
        list_->addItem(item);
    }
    label_->setText(found_.empty() ? none_ : prompt_);
    if (!found_.empty()) list_->setCurrentRow(0, QItemSelectionModel::ClearAndSelect);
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
        other_ = profileInFolder(qToPath(folder));
        accept();
    });
}

void TfrBrowserProfiles::okClick() {
    if (chosen()) accept();
}

}  // namespace mirel
