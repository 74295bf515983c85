#pragma once
// The catalogue-file field of the Config page: leaving it with another name switches
// the window to that catalogue file.
#include <QObject>
#include <QString>

class QComboBox;

namespace mirel {

class LinkViews;
class Prompter;

class CatalogueSwitch : public QObject {
    Q_OBJECT
public:
    CatalogueSwitch(LinkViews& views, QComboBox* field, Prompter& prompter,
                    QObject* parent = nullptr);

    // The field's text now is the catalogue in use (after the show loaded it).
    void markApplied();

public slots:
    void texExit();

private:
    LinkViews& views_;
    QComboBox* field_;
    Prompter& prompter_;
    QString applied_;  // the field's text when last loaded or applied
};

}  // namespace mirel
