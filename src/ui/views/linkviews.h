#pragma once
// The catalogue as the window shows it: the section list and the two link views, and
// the rules by which the views go back into the selected section. The window, the
// command groups, Start and the close all go through this one place.
#include <QObject>
#include <QString>
#include <cstdint>
#include <set>
#include <string>

#include "ui/views/gridrows.h"

class QTableView;
class QWidget;

namespace mirel {

class CatalogueDocument;
class TLanguage;
class Prompter;
class SectionList;
class TextView;

class LinkViews : public QObject {
    Q_OBJECT
public:
    // `textPage` is the page holding the text view (leaving it takes the text back).
    LinkViews(CatalogueDocument& doc, TLanguage& language, Prompter& prompter,
              SectionList* sections, QTableView* grid, TextView* text, QWidget* textPage,
              QObject* parent = nullptr);
    ~LinkViews() override;

    CatalogueDocument& document() { return doc_; }
    GridRows& rows() { return rows_; }
    QTableView* grid() const { return grid_; }

    // --- catalogue operations of the window (they throw Error) --------------------
    // Converts a legacy catalogue, reads the catalogue file and shows its first section.
    void LoadMain();
    // Reads the catalogue file into the document and fills the section list anew.
    void LoadRazdels();
    // Fills the section list anew from the document's sections.
    void RazdelToMain();
    // Writes the catalogue file.
    void SaveMain();
    // Shows a section's links in the grid and the text view: -1 the selected section;
    // else that position, the selection left as it is.
    void LoadRazdel(int index);
    // Takes the grid's rows back into the selected section.
    void SaveRazdel();
    // The grid's column captions in the window's language.
    void showHeaders();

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

    // Says once that a catalogue file was read only up to a NUL byte.
    void reportCutAtNul();
    // Tells which catalogue file the window now holds.
    void announceCatalogue();

signals:
    void catalogueInUse(const QString& path);

public slots:
    // Show section: a click or a key move in the section list.
    void mainClick();
    // Leaving the grid: takes its rows back into the section.
    void gridExit();
    // Leaving the text view: takes its lines back into the section.
    void tbTextExit();

private:
    // What a view was last filled from: a section at a catalogue revision.
    struct Source {
        int section = -1;
        std::uint64_t revision = 0;
        bool operator==(const Source&) const = default;
    };
    Source current(int section) const;

    // The control of the window that has, or last had, the focus.
    QWidget* focusInWindow() const;
    // A cell being edited in place gets its text into the grid and closes.
    void finishCellEdit();
    // The text view's lines back into the selected section.
    void takeBackText();
    // The text view is to show section `index`.
    void textShows(int index);

    CatalogueDocument& doc_;
    TLanguage& language_;
    Prompter& prompter_;
    std::set<std::string> reportedCuts_;
    SectionList* list_;
    QTableView* grid_;
    TextView* text_;
    QWidget* textPage_;
    GridRows rows_;

    Source gridSource_;     // what the grid shows, while it shows it unchanged
    int textSection_ = -1;  // the section the text view shows
};

}  // namespace mirel
