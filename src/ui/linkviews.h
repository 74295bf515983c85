#pragma once
// The catalogue as the window shows it: the section list and the two link views, and
// the rules by which the views go back into the selected section. The window, the
// command groups, Start and the close all go through this one place.
#include <QObject>
#include <QString>
#include <string>

#include "ui/gridrows.h"

class QListWidget;
class QPlainTextEdit;
class QTableWidget;
class QWidget;

namespace mirel {

class CatalogueDocument;
class Language;
class Prompter;

class LinkViews : public QObject {
    Q_OBJECT
public:
    // `textPage` is the page holding the text view (leaving it takes the text back).
    LinkViews(CatalogueDocument& doc, Language& language, Prompter& prompter,
              QListWidget* sections, QTableWidget* grid, QPlainTextEdit* text,
              QWidget* textPage, QObject* parent = nullptr);

    CatalogueDocument& document() { return doc_; }
    GridRows& rows() { return rows_; }
    QTableWidget* grid() const { return grid_; }

    // --- catalogue operations of the window (they throw Error) --------------------
    void LoadMain();
    void LoadRazdels();
    void RazdelToMain();
    void SaveMain();
    // -1: the selected section; else that position, the selection left as it is.
    void LoadRazdel(int index);
    void SaveRazdel();

    // The selected section's position, -1 for none.
    int selectedSection() const;
    // Selects a section (-1: none) without running Show section.
    void selectSection(int index);
    int sectionCount() const;
    QString sectionText(int index) const;
    void setSectionText(int index, const QString& text);
    // The section list anew from the document, nothing selected.
    void fillSectionList();
    void clearLinkViews();

    // What is typed in the view that has the focus goes into the section, as leaving
    // the view would take it (Start and the close move no focus).
    void takeBackFocusedView();
    // After Start: the views show the section again, keeping what is typed.
    void reshowAfterStart();

public slots:
    // Show section: a click or a key move in the section list.
    void mainClick();
    // Leaving the grid / the text view.
    void gridExit();
    void tbTextExit();

private:
    // A cell being edited in place gets its text into the grid and closes.
    void finishCellEdit();
    // The text view's lines back into the selected section.
    void takeBackText();

    CatalogueDocument& doc_;
    Language& language_;
    Prompter& prompter_;
    QListWidget* list_;
    QTableWidget* grid_;
    QPlainTextEdit* text_;
    QWidget* textPage_;
    GridRows rows_;
};

}  // namespace mirel
