#pragma once
// "Find duplicates" in the window: the addresses kept more than once, each copy with
// its section, from which the user opens a link or deletes the chosen copies through
// the usual question.
#include <QObject>
#include <vector>

#include "catalogue/duplicates.h"
#include "catalogue/section.h"

class QCheckBox;

namespace mirel {

class Desktop;
class LinkListDialog;
class LinkViews;
class Prompter;
class TLanguage;

class DuplicateCommands : public QObject {
    Q_OBJECT
public:
    DuplicateCommands(LinkViews& views, TLanguage& language, Prompter& prompter, Desktop& desktop,
                      QCheckBox* confirmDel, QObject* parent = nullptr);

signals:
    // What a delete from the list did, for the status bar and the undo step's name.
    void said(const QString& text);

public slots:
    // "Find duplicates": lists the addresses kept more than once.
    void mnFindDuplicatesClick();

private:
    void show();
    void remove(LinkListDialog& d);

    LinkViews& views_;
    TLanguage& language_;
    Prompter& prompter_;
    Desktop& desktop_;
    QCheckBox* confirmDel_;
    std::vector<Section> found_;  // the sections the copies were found in
    std::vector<LinkHit> copies_;
};

}  // namespace mirel
