// Start-up and shutdown of the main window, its placement, its key handler and the
// focus rules of the views.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScreen>
#include <QShowEvent>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>

#include "page/stylesheet.h"
#include "platform/codepage.h"
#include "platform/dir.h"
#include "platform/error.h"
#include "platform/progfolder.h"
#include "platform/textfile.h"
#include "ui/gridrows.h"
#include "ui/mainwindow.h"
#include "ui/prompter.h"
#include "ui/uitext.h"

namespace mirel {

namespace {

const char* const kIniName = "mirel.ini";
const char* const kPlacement = "TForm1";
constexpr int kDefaultWidth = 859;
constexpr int kDefaultHeight = 487;

}  // namespace

void TForm1::showError(std::exception_ptr error) {
    QString text;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        text = messageToQ(e.what());
    } catch (...) {
        text = QStringLiteral("Error");
    }
    prompter_.errorBox(text);
}

// --- start-up -------------------------------------------------------------------

void TForm1::FormCreate() {
    // The program folder came with the constructor; the catalogue is created empty
    // with the window. The tray hooks its minimise and restore handling here, and
    // the browser's context-menu entries are registered here.
    exitFlag_ = false;
}

void TForm1::applyCodePage() {
    const std::string name = settings_->readCodePage();
    try {
        CodePage::setActive(name.empty() ? "windows-1251" : name);
    } catch (...) {
        CodePage::setActive("windows-1251");
        throw;
    }
}

void TForm1::FormShow() {
    // 1. The lists are set up anew.
    headLines_.clear();
    std::vector<std::string> languageFiles;

    // 2. Language chooser.
    languageFiles = listMatching(folder_, "*.lng");
    setComboFileNames(Lang, languageFiles);
    if (Lang->count() > 0) {
        QSignalBlocker block(Lang);
        Lang->setCurrentIndex(0);
    }
    languageFiles.clear();

    // 3. Settings, and the code page every stored byte is in.
    settings_ = std::make_unique<Settings>(resolveInFolder(folder_, kIniName));
    guarded([this] { applyCodePage(); });
    const MainSettings m = settings_->readMain();

    // 4. The language file that the grid's captions are looked up in.
    const CodePage& cp = CodePage::active();
    language_.setLanguageFile(resolveInFolder(folder_, cp.toFileName(m.language)));

    // 5. Catalogue file name.
    doc_.setFileName(cp.toFileName(m.tex));
    setComboText(tex, toQ(m.tex));

    // 6. Configuration page.
    setComboText(Lang, toQ(m.language));
    zag->setText(toQ(m.title));
    foot->setText(toQ(m.foot));
    col->setValue(m.col);
    name_->setText(toQ(m.file));
    setComboText(combocss, toQ(m.css));
    setComboText(target, toQ(m.target));

    // 7. Exchange folder and head lines.
    savePath_ = m.savePath;
    headLines_ = settings_->readHeadLines(cp.name());
    exchange_.openFolder = exchange_.saveFolder = pathToQ(cp.toFileName(savePath_));

    // 8.
    ConfirmDel->setChecked(m.confirmDel);

    // 9. Column widths.
    const int width = grid->width();
    const int col1 = settings_->readColWidth1(width);
    grid->setColumnWidth(0, col1);
    grid->setColumnWidth(1, settings_->readColWidth2(width, col1));

    // 10. Style sheet.
    const std::string css = resolveInFolder(folder_, qToPath(combocss->currentText()));
    if (fileExists(css)) setEditorLines(Memo1, readLines(css));

    // 11. Style sheet list.
    setComboFileNames(combocss, listStyleSheets(folder_));

    // 12. Catalogue.
    LoadMain();

    // 13.
    page->setCurrentWidget(tbLink);
    pg1->setCurrentWidget(tbGrid);

    // 14. Catalogue files of the program folder.
    std::vector<std::string> texFiles;
    collectFiles(folder_, "*.tex", texFiles, false);
    for (std::string& f : texFiles) f = fileNameOf(f);
    setComboFileNames(tex, texFiles);
    texApplied_ = tex->currentText();

    // 15. Language.
    language_.setLanguageFile(resolveInFolder(folder_, qToPath(Lang->currentText())));
    TranslateWindow();
}

void TForm1::TranslateWindow() {
    // The translation pass over the window's controls comes with the language files.
}

void TForm1::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    // A window restored from minimised is shown by the system; that is no new showing.
    if (!e->spontaneous()) guarded([this] { FormShow(); });
}

// --- shutdown -------------------------------------------------------------------

void TForm1::ApplicationMinimize() {
    // Hiding the taskbar button belongs to the tray icon.
}

void TForm1::FormCloseQuery() {
    if (!exitFlag_) ApplicationMinimize();
}

void TForm1::FormClose() {
    // Nothing was loaded when the window was never shown: nothing to write.
    if (!settings_) return;
    // Closing moves no focus, so the focused view has not been left.
    takeBackFocusedView();
    // A catalogue file that could not be read is never written over (closeEvent has
    // asked whether to close all the same).
    if (!doc_.saveRefused()) SaveMain();
    SaveConfig();
    settings_->writeColWidths(grid->columnWidth(0), grid->columnWidth(1));
    savePlacement();
    settings_.reset();
    headLines_.clear();
}

void TForm1::closeEvent(QCloseEvent* e) {
    FormCloseQuery();
    // Rather than keep the user in the window for good, offer to close without
    // writing a catalogue file that could not be read.
    if (settings_ && doc_.saveRefused() &&
        !prompter_.confirm(toQ("The catalogue file " + doc_.filePath() +
                               " could not be read, so it cannot be saved. Close anyway?"))) {
        e->ignore();
        return;
    }
    if (guarded([this] { FormClose(); }))
        e->accept();
    else
        e->ignore();
}

// --- placement ------------------------------------------------------------------

void TForm1::restorePlacement() {
    const Settings ini(resolveInFolder(folder_, kIniName));
    const int w = ini.readInteger(kPlacement, "Width", 0);
    const int h = ini.readInteger(kPlacement, "Height", 0);
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect avail = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    if (w <= 0 || h <= 0) {
        resize(kDefaultWidth, kDefaultHeight);
        move(avail.center() - QPoint(kDefaultWidth / 2, kDefaultHeight / 2));
        return;
    }
    QRect r(ini.readInteger(kPlacement, "Left", 0), ini.readInteger(kPlacement, "Top", 0),
            std::max(w, minimumWidth()), std::max(h, minimumHeight()));
    // A placement from a larger or another screen must not hide the window.
    if (!avail.intersects(r)) r.moveCenter(avail.center());
    setGeometry(r);
    if (ini.readBool(kPlacement, "Maximized", false)) setWindowState(Qt::WindowMaximized);
}

void TForm1::savePlacement() {
    const bool maximized = isMaximized();
    const QRect r = maximized ? normalGeometry() : geometry();
    settings_->writeInteger(kPlacement, "Left", r.x());
    settings_->writeInteger(kPlacement, "Top", r.y());
    settings_->writeInteger(kPlacement, "Width", r.width());
    settings_->writeInteger(kPlacement, "Height", r.height());
    settings_->writeBool(kPlacement, "Maximized", maximized);
}

// --- keys -----------------------------------------------------------------------

bool TForm1::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::KeyPress && watched->isWidgetType() &&
        watched == QApplication::focusWidget() &&
        static_cast<QWidget*>(watched)->window() == this)
        return FormKeyDown(static_cast<QKeyEvent*>(e));
    return QMainWindow::eventFilter(watched, e);
}

bool TForm1::FormKeyDown(QKeyEvent* e) {
    QWidget* focus = QApplication::focusWidget();
    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    switch (e->key()) {
    case Qt::Key_Delete:
        if (focus == main) return btDel1Click(), true;
        if (focus == grid) return btDel2Click(), true;
        return false;
    case Qt::Key_Insert:
        if (focus == main) return btNew1Click(), true;
        if (focus == grid) {
            if (mods & Qt::ShiftModifier)
                btClipClick();
            else
                btNew2Click();
            return true;
        }
        return false;
    case Qt::Key_V:
        if (mods != Qt::ControlModifier) return false;
        btClipClick();
        // An edit field pastes the text as well.
        return focus == grid;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Start is the default button, except where Enter means something itself:
        // the multi-line fields, a button, and a grid cell being edited.
        if (mods & ~Qt::ShiftModifier) return false;
        if (qobject_cast<QPlainTextEdit*>(focus) || isWithin(focus, Memo1) || isWithin(focus, text) ||
            qobject_cast<QAbstractButton*>(focus) || (focus != grid && isWithin(focus, grid)))
            return false;
        btStartClick();
        return true;
    default:
        return false;
    }
}

// --- focus rules ----------------------------------------------------------------

void TForm1::onFocusChanged(QWidget* old, QWidget* now) {
    // Only a move to another control of this window leaves a view: dialogs, message
    // boxes and other applications do not, and a cell editor belongs to the grid.
    if (!now || now->window() != this) return;
    if (isWithin(old, grid) && !isWithin(now, grid)) gridExit();
    if (isWithin(old, tbText) && !isWithin(now, tbText)) tbTextExit();
    if (isWithin(old, tex) && !isWithin(now, tex)) texExit();
}

}  // namespace mirel
