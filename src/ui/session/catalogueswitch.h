#pragma once
// The catalogue-file field of the Config page: leaving it with another name saves
// the catalogue in use and switches the window to that catalogue file.
#include <QObject>
#include <QString>

class QComboBox;

namespace mirel {

class LinkViews;
class Prompter;
struct ExchangeDialogState;

class CatalogueSwitch : public QObject {
    Q_OBJECT
public:
    CatalogueSwitch(LinkViews& views, QComboBox* field, Prompter& prompter,
                    ExchangeDialogState& dialogs, QObject* parent = nullptr);

    // The field's text now is the catalogue in use (after the show loaded it).
    void markApplied();

signals:
    // What the switch did, for the status bar.
    void said(const QString& text);

public slots:
    // Leaving the catalogue field: switches to the catalogue it names.
    void texExit();

private:
    // The old catalogue's changes go to its file first; false when the user stays.
    bool saveBeforeSwitch();
    // A name without a file makes a new catalogue only when the user says so.
    bool newCatalogueWanted(const QString& name);

    LinkViews& views_;
    QComboBox* field_;
    Prompter& prompter_;
    ExchangeDialogState& dialogs_;
    QString applied_;  // the field's text when last loaded or applied
};

}  // namespace mirel
