#pragma once
// The small entry dialogs: section name, link, and add-to-section. Each is created
// once and keeps its fields between uses; callers fill what they need first.
#include <QDialog>

#include "ui/lazydialog.h"

class QLineEdit;
class QListWidget;
class QPushButton;

namespace mirel {

class Prompter;

// Section-name dialog ("Razdel" is a section).
class TfrNewRazdel : public QDialog {
    Q_OBJECT
public:
    TfrNewRazdel(Prompter& prompter, QWidget* parent = nullptr);
    QString name() const;
    void setName(const QString& text);
    // The name field.
    QLineEdit* edit() const { return edit_; }

    // Characters a section name may not hold (besides codes below 32).
    static bool isRefused(QChar c);

public slots:
    // OK: one message per refused character; any of them closes the dialog as cancelled.
    void sohoBitBtn1Click();

protected:
    void showEvent(QShowEvent* e) override;

private:
    Prompter& prompter_;
    QLineEdit* edit_;
};

// Link dialog.
class TfrNewAddr : public QDialog {
    Q_OBJECT
public:
    explicit TfrNewAddr(QWidget* parent = nullptr);
    QString address() const;
    QString title() const;
    QString description() const;
    void setFields(const QString& address, const QString& title, const QString& description);

    // "http://" in front of an address without "://".
    static QString completeAddress(const QString& address);

public slots:
    // OK: completes the address and closes the dialog.
    void sohoBitBtn1Click();

protected:
    void showEvent(QShowEvent* e) override;

private:
    QLineEdit* edit_;
    QLineEdit* edit2_;
    QLineEdit* rem_;
};

// Add-to-section dialog: a link from outside and the section it goes to.
class TfrAddToRazd : public QDialog {
    Q_OBJECT
public:
    explicit TfrAddToRazd(QWidget* parent = nullptr);
    // The list of sections to choose from.
    QListWidget* razdel() const { return razdel_; }
    // The address field.
    QLineEdit* adr() const { return adr_; }
    // The title field.
    QLineEdit* opis() const { return opis_; }
    // The description field.
    QLineEdit* rem() const { return rem_; }
    // The chosen section's position, -1 for none.
    int selectedSection() const;
    // The caption names the catalogue file the link goes to.
    void setCatalogue(const QString& path);

protected:
    void showEvent(QShowEvent* e) override;

private:
    QListWidget* razdel_;
    QLineEdit* adr_;
    QLineEdit* opis_;
    QLineEdit* rem_;
};

// The entry dialogs, created once after the main window.
// Made when first opened.
struct EntryDialogs {
    LazyDialog<TfrNewRazdel> newRazdel;
    LazyDialog<TfrNewAddr> newAddr;
    LazyDialog<TfrAddToRazd> addToRazd;
};

}  // namespace mirel
