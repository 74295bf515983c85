#pragma once
// The main window. Its members are defined across several files by responsibility:
// mainwindow.cpp (layout), lifecycle.cpp (start-up, close, placement, keys, focus),
// linkviews.cpp (the grid and text views), sectioncommands.cpp, linkcommands.cpp,
// stylecommands.cpp, pagecommands.cpp (Start, save configuration) and
// exchangecommands.cpp (Favorites and exchange files).
#include <QMainWindow>
#include <QString>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/document.h"
#include "catalogue/settings.h"
#include "lang/language.h"

class QAction;
class QCheckBox;
class QComboBox;
class QKeyEvent;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class QToolButton;

namespace mirel {

class Prompter;
class TfrNewRazdel;
class TfrNewAddr;
class TfrAddToRazd;
class GridRows;

// The exchange-file dialogs keep their folder and file name between uses.
struct ExchangeDialogState {
    QString openFolder;
    QString saveFolder;
    QString openFileName;
    QString saveFileName = QStringLiteral("TextExport.tex");
};

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    // `programFolder` ends in "/".
    TForm1(std::string programFolder, Prompter& prompter, QWidget* parent = nullptr);
    ~TForm1() override;

    void setEntryDialogs(TfrNewRazdel* newRazdel, TfrNewAddr* newAddr, TfrAddToRazd* addToRazd);
    TfrNewRazdel* frNewRazdel() const { return frNewRazdel_; }
    TfrNewAddr* frNewAddr() const { return frNewAddr_; }
    TfrAddToRazd* frAddToRazd() const { return frAddToRazd_; }

    // --- what the command groups share -------------------------------------------
    const std::string& programFolder() const { return folder_; }
    CatalogueDocument& document() { return doc_; }
    Prompter& prompter() { return prompter_; }
    Language& language() { return language_; }
    // The open settings file; null before the window is first shown and after it closed.
    Settings* settings() { return settings_.get(); }
    const std::vector<std::string>& headLines() const { return headLines_; }
    QLineEdit* pageFileField() const { return name_; }
    const std::string& savePath() const { return savePath_; }
    void setSavePath(std::string path) { savePath_ = std::move(path); }
    ExchangeDialogState& exchangeDialogs() { return exchange_; }
    bool exitFlag() const { return exitFlag_; }
    void setExitFlag(bool on) { exitFlag_ = on; }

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

    // Start: writes the page (throws).
    void Start();
    // The save-configuration command: [Main] keys and the style sheet (throws).
    void SaveConfig();

    // Runs a command body; an error goes to the error box. False when it failed.
    template <class F>
    bool guarded(F&& body) {
        try {
            body();
            return true;
        } catch (...) {
            showError(std::current_exception());
            return false;
        }
    }

public slots:
    // toolbar and menus
    void btStartClick();
    void btSaveClick();
    void mnExitClick();
    void mnSaveCssClick();
    void btSaveCssClick();
    void combocssChange();
    void Color1Click();
    // section list
    void btNew1Click();
    void btDel1Click();
    void btUp1Click();
    void btDown1Click();
    void Save2Click();
    void btRenameClick();
    void mainDblClick();
    void mainClick();
    void btRefreshClick();
    // links
    void btClipClick();
    void btNew2Click();
    void btDel2Click();
    void btUp2Click();
    void btDown2Click();
    void Save1Click();
    void btRefRazdClick();
    void mnEdit1Click();
    void gridDblClick();
    // leaving the views and the catalogue-file field
    void gridExit();
    void tbTextExit();
    void texExit();
    // Favorites page and section export (exchangecommands.cpp)
    void ImportClick();
    void ExportClick();
    void ImportTextClick();
    void ExportTextClick();
    void btExportClick();
    void sohoBitBtn1Click();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void buildLayout();
    QWidget* buildConfigPage();
    QWidget* buildLinkPage();
    QWidget* buildFavoritesPage();
    void buildMenus();
    void connectCommands();

    void FormCreate();
    void FormShow();
    void FormCloseQuery();
    void FormClose();
    // True when the key was used up.
    bool FormKeyDown(QKeyEvent* e);
    void ApplicationMinimize();
    void TranslateWindow();

    void restorePlacement();
    void savePlacement();
    void applyCodePage();
    void onFocusChanged(QWidget* old, QWidget* now);
    void fillSectionList();
    void clearLinkViews();
    // A cell being edited in place gets its text into the grid and closes.
    void finishCellEdit();
    // The text view's lines back into the selected section (leaving the text view).
    void takeBackText();
    // What is typed in the view that has the focus goes into the section, as leaving
    // the view would take it.
    void takeBackFocusedView();
    void reshowAfterStart();
    void showError(std::exception_ptr error);
    // Moves the selected grid row by one (-1 up, +1 down).
    void moveLinkRow(int delta);

public:
    // --- controls, named as the language files address them ------------------------
    QToolButton *btStart = nullptr, *btSave = nullptr, *btSaveCss = nullptr, *btClose = nullptr;
    QMenu *mnFile = nullptr, *mnCss = nullptr;
    QAction *mnStart = nullptr, *mnSave = nullptr, *mnExit = nullptr;
    QAction *mnSaveCss = nullptr, *mnSaveAsCss = nullptr;
    QTabWidget* page = nullptr;
    QWidget *TabSheet1 = nullptr, *tbLink = nullptr, *TabSheet2 = nullptr;
    // Config page
    QPlainTextEdit* Memo1 = nullptr;
    QAction* Color1 = nullptr;
    QLineEdit *zag = nullptr, *foot = nullptr;
    QSpinBox* col = nullptr;
    QComboBox *target = nullptr, *combocss = nullptr, *Lang = nullptr, *tex = nullptr;
    QCheckBox* ConfirmDel = nullptr;
    // Link page
    QListWidget* main = nullptr;
    QToolButton *btNew1 = nullptr, *btDel1 = nullptr, *btUp1 = nullptr, *btDown1 = nullptr,
                *sohoBitBtn3 = nullptr;
    QMenu* RxPopupMenu2 = nullptr;
    QAction *btNew = nullptr, *btDel = nullptr, *btSave1 = nullptr, *btExport = nullptr,
            *btRename = nullptr, *btStyle = nullptr, *btRefresh = nullptr;
    QTabWidget* pg1 = nullptr;
    QWidget *tbGrid = nullptr, *tbText = nullptr;
    QTableWidget* grid = nullptr;
    QPlainTextEdit* text = nullptr;
    QToolButton *btClip = nullptr, *btNew2 = nullptr, *btDel2 = nullptr, *btDown2 = nullptr,
                *btUp2 = nullptr, *sohoBitBtn2 = nullptr, *btRefRazd = nullptr;
    QMenu* RxPopupMenu1 = nullptr;
    QAction *mnEdit1 = nullptr, *mnNew1 = nullptr, *mnDel1 = nullptr, *mnSave1 = nullptr;
    // Favorites page
    QPushButton *Import = nullptr, *Export = nullptr, *ImportText = nullptr,
                *ExportText = nullptr, *sohoBitBtn1 = nullptr;

private:
    QLineEdit* name_ = nullptr;  // the page file field, object name "name"
    std::unique_ptr<GridRows> rows_;

    std::string folder_;
    Prompter& prompter_;
    TfrNewRazdel* frNewRazdel_ = nullptr;
    TfrNewAddr* frNewAddr_ = nullptr;
    TfrAddToRazd* frAddToRazd_ = nullptr;

    CatalogueDocument doc_;
    Language language_;
    std::unique_ptr<Settings> settings_;
    std::vector<std::string> headLines_;
    std::string savePath_ = "./";
    ExchangeDialogState exchange_;
    bool exitFlag_ = false;
    QString texApplied_;  // the catalogue-file field's text when last loaded or applied
};

}  // namespace mirel
