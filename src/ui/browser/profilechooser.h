#pragma once
// The chooser of the browser profile to import: the profiles found in the user's home
// (Firefox, Chromium, Google Chrome), or another folder that the user picks. For the
// start page it chooses several: each profile has a check box, every one ticked at
// first, and another folder joins them.
#include <QDialog>
#include <optional>
#include <vector>

#include "exchange/browserprofiles.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace mirel {

class Prompter;

// The dialog's texts, from the language file's [Messages].
struct ProfileChooserTexts {
    QString caption;      // the window title
    QString prompt;       // above the list
    QString none;         // above the list when nothing was found
    QString otherFolder;  // the button that opens the folder dialog
};

class TfrBrowserProfiles : public QDialog {
    Q_OBJECT
public:
    TfrBrowserProfiles(const ProfileChooserTexts& texts, Prompter& prompter,
                       QWidget* parent = nullptr, ProfileUse use = ProfileUse::Bookmarks);

    // Fills the list, the first (the default Firefox profile, when there is one)
    // chosen; for the start page every one ticked.
    void setProfiles(std::vector<BrowserProfile> profiles);
    // After OK: the profile chosen in the list or picked as another folder.
    std::optional<BrowserProfile> chosen() const;
    // After OK, for the start page: the profiles ticked, in the list's order.
    std::vector<BrowserProfile> ticked() const;

    QListWidget* profiles() const { return list_; }

private slots:
    // Picks a profile folder that was not found.
    void otherFolderClick();
    // Takes the chosen profile.
    void okClick();

private:
    bool several() const { return use_ == ProfileUse::StartPage; }
    void addItem(const BrowserProfile& p);

    ProfileUse use_;
    QString none_;
    QString prompt_;
    Prompter& prompter_;
    QLabel* label_;
    QListWidget* list_;
    std::vector<BrowserProfile> found_;
    std::optional<BrowserProfile> other_;
};

}  // namespace mirel
