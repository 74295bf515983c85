#pragma once
// "Check links" in the window: every http and https address of the catalogue (or of
// the selected section) is asked for in the background, with a progress bar and a
// Cancel button in the status bar while the window stays in use; then a list of the
// links that failed, moved or were not checked, from which the user opens a link,
// gives moved links their new address, or deletes links through the usual question.
#include <QObject>
#include <memory>
#include <vector>

#include "catalogue/linksearch.h"
#include "catalogue/section.h"
#include "linkcheck/linkchecker.h"
#include "ui/findwidgets.h"

class QCheckBox;

namespace mirel {

class Desktop;
class LinkListDialog;
class LinkViews;
class Prompter;
class TLanguage;
class WindowSettings;

class LinkCheckCommands : public QObject {
    Q_OBJECT
public:
    LinkCheckCommands(LinkViews& views, TLanguage& language, Prompter& prompter, Desktop& desktop,
                      WindowSettings& settings, const FindWidgets& widgets, QCheckBox* confirmDel,
                      QObject* parent = nullptr);
    ~LinkCheckCommands() override;

    bool running() const;

signals:
    // What a change from the list did, for the status bar and the undo step's name.
    void said(const QString& text);

public slots:
    // File menu: every section.
    void mnCheckLinksClick();
    // The section list's context menu: the selected section (every one when none is).
    void btCheckLinksClick();
    // Stops the link check under way.
    void btCheckCancelClick();

private:
    void check(int section);
    void progress(int done, int total);
    void finished(bool cancelled);
    void showResults(bool cancelled);
    void fillDialog(LinkListDialog& d);
    // The line above the list: what it still holds.
    void sum(LinkListDialog& d);
    void replace(LinkListDialog& d, const std::vector<int>& rows);
    void remove(LinkListDialog& d);
    void openChosen(LinkListDialog& d);
    // Tells how many links were no longer there to change.
    void sayChanged(std::size_t asked, std::size_t done);

    LinkViews& views_;
    TLanguage& language_;
    Prompter& prompter_;
    Desktop& desktop_;
    WindowSettings& settings_;
    FindWidgets w_;
    QCheckBox* confirmDel_;
    std::unique_ptr<LinkChecker> checker_;
    std::vector<Section> checked_;  // the sections as they were when the check began
    std::vector<LinkHit> targets_;  // the link behind each address checked
    bool cancelled_ = false;        // the check shown was cancelled
};

}  // namespace mirel
