#pragma once
// The scripted Prompter and a fixture that runs the main window in a fresh program
// folder. A test says what the user answers, then checks widgets and files.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/codepage/codepage.h"
#include "platform/stores/registry.h"
#include "support/testutil.h"
#include "ui/desktop.h"
#include "ui/progressview.h"
#include "ui/prompter.h"
#include "ui/text/textview.h"
#include "ui/views/gridrows.h"
#include "ui/views/linkviews.h"
#include "ui/views/sectionlist.h"
#include "ui/window/app.h"
#include "ui/window/mainwindow.h"

// Qt's own key simulation lets shortcuts see a key first; exported by Qt GUI.
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject* o, ulong timestamp, int k,
                                               Qt::KeyboardModifiers mods,
                                               const QString& text = QString(),
                                               bool autorep = false, ushort count = 1);

// Readable failures for Qt strings.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace mirel {
class CatalogueDocument;
class Settings;
}  // namespace mirel

namespace mirel::test {

using DialogAction = std::function<void(QDialog&)>;

// A case's text as a test name can carry it: control characters, quotes and
// backslashes become "_", and nothing reads "(empty)".
inline std::string shownAs(std::string s) {
    for (char& c : s)
        if (static_cast<unsigned char>(c) < 32 || c == '"' || c == '\\') c = '_';
    if (s.empty()) return "(empty)";
    if (s.find_first_not_of(' ') == std::string::npos) return "(spaces)";
    return s;
}

// A key pressed on the control with the focus, shortcuts first, as a user presses it.
inline void pressKey(int key, Qt::KeyboardModifiers mods = Qt::NoModifier,
                     const QString& text = {}) {
    QWidget* target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr);
    if (qt_sendShortcutOverrideEvent(target, 0, key, mods, text)) return;
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(target, &release);
}

class ScriptedPrompter : public Prompter {
public:
    struct Shown {
        std::string
            kind;  // error, message, confirm, choose, input, open, save, folder, colour, dialog
        QString text;
        bool defaultNo = false;  // a question whose default button is No
    };

    std::deque<bool> confirms;
    std::deque<int> choices;  // the index of the button pressed, -1 for Escape
    std::deque<std::optional<QString>> inputs;
    std::deque<QString> files;  // open, save and folder answers; empty = cancel
    std::deque<std::optional<QColor>> colours;
    std::deque<DialogAction> dialogs;

    std::vector<Shown> shown;
    std::vector<FileDialogRequest> fileRequests;
    std::vector<QColor> colourRequests;

    void errorBox(const QString& text) override { shown.push_back({"error", text}); }
    void message(const QString& text) override { shown.push_back({"message", text}); }
    bool confirm(const QString& text) override {
        shown.push_back({"confirm", text});
        return take(confirms, false, "confirmation");
    }
    bool confirmDefaultNo(const QString& text) override {
        shown.push_back({"confirm", text, true});
        return take(confirms, false, "confirmation");
    }
    int choose(const QString& text, const QStringList& buttons) override {
        shown.push_back({"choose", text + " [" + buttons.join("|") + "]"});
        return take(choices, -1, "question");
    }
    std::optional<QString> input(const QString& caption, const QString& prompt,
                                 const QString& initial) override {
        shown.push_back({"input", caption + "|" + prompt + "|" + initial});
        return take(inputs, std::optional<QString>(), "input box");
    }
    QString openFile(const FileDialogRequest& r) override { return file("open", r); }
    QString saveFile(const FileDialogRequest& r) override { return file("save", r); }
    QString folder(const QString& caption, const QString& start) override {
        return file("folder", {caption, start, {}, {}});
    }
    std::optional<QColor> colour(const QColor& initial) override {
        shown.push_back({"colour", initial.name()});
        colourRequests.push_back(initial);
        return take(colours, std::optional<QColor>(), "colour dialog");
    }
    int runModal(QDialog& d) override {
        shown.push_back({"dialog", d.objectName()});
        DialogAction action = take(dialogs, DialogAction(), "dialog");
        d.setResult(QDialog::Rejected);
        if (action) action(d);
        return d.result();
    }

    // The real progress dialog, shown at once; at every step of the job the test may
    // act as the user (press Cancel, look at the window).
    std::function<void(QProgressDialog&, std::size_t done)> duringProgress;
    std::vector<QString> progressLabels;
    std::unique_ptr<ProgressView> progress(const QString& label) override {
        progressLabels.push_back(label);
        auto view = std::make_unique<DialogProgress>(parentWindow(), label, 0);
        view->onStep = duringProgress;
        return view;
    }

    std::vector<QString> texts(const std::string& kind) const {
        std::vector<QString> out;
        for (const Shown& s : shown)
            if (s.kind == kind) out.push_back(s.text);
        return out;
    }
    std::vector<QString> errors() const { return texts("error"); }
    void clear() { shown.clear(); }

private:
    template <class T>
    T take(std::deque<T>& q, T none, const char* what) {
        if (q.empty()) {
            ADD_FAILURE() << "unexpected " << what;
            return none;
        }
        T v = q.front();
        q.pop_front();
        return v;
    }
    QString file(const char* kind, const FileDialogRequest& r) {
        shown.push_back({kind, r.path});
        fileRequests.push_back(r);
        return take(files, QString(), "file dialog");
    }
};

// Fills the dialog (optional) and presses its OK button, which runs its checks.
inline DialogAction pressOk(const std::function<void(QDialog&)>& fill = {}) {
    return [fill](QDialog& d) {
        if (fill) fill(d);
        d.findChild<QPushButton*>(QStringLiteral("sohoBitBtn1"))->click();
    };
}
inline DialogAction pressCancel(const std::function<void(QDialog&)>& look = {}) {
    return [look](QDialog& d) {
        if (look) look(d);
        d.reject();
    };
}

// Side effects the window asked for, instead of a browser and the real clipboard.
class RecordingDesktop : public Desktop {
public:
    std::vector<QUrl> opened;
    QString clipboard;

    void openUrl(const QUrl& url) override { opened.push_back(url); }
    QString clipboardText() const override { return clipboard; }
    void setClipboardText(const QString& text) override { clipboard = text; }
};

// Runs events until `done`; the limit only ends a test that would otherwise hang, so it
// is far above what a sanitizer build on a busy machine needs.
inline bool waitFor(const std::function<bool()>& done) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < 30000) QApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

inline void focus(QWidget* w) {
    w->setFocus();
    ASSERT_TRUE(waitFor([w] { return w->hasFocus(); }));
}

// The main window as a test sees it: its controls found by object name, as a user
// finds them by their place on the screen.

class Window {
public:
    explicit Window(TForm1& form)
        : form_(form), main(find<mirel::SectionList>("main")), grid(find<QTableView>("grid")),
          text(find<TextView>("text")), Memo1(find<QPlainTextEdit>("Memo1")),
          zag(find<QLineEdit>("zag")), foot(find<QLineEdit>("foot")), col(find<QSpinBox>("col")),
          target(find<QComboBox>("target")), combocss(find<QComboBox>("combocss")),
          Lang(find<QComboBox>("Lang")), tex(find<QComboBox>("tex")),
          ConfirmDel(find<QCheckBox>("ConfirmDel")), PageSearch(find<QCheckBox>("PageSearch")),
          PageIcons(find<QCheckBox>("PageIcons")), page(find<QTabWidget>("page")),
          pg1(find<QTabWidget>("pg1")), tbLink(find<QWidget>("tbLink")),
          tbGrid(find<QWidget>("tbGrid")), tbText(find<QWidget>("tbText")) {}

    TForm1& form() { return form_; }

    // A control of this window (not of one of its dialogs) by object name.
    template <class T>
    T* find(const char* name) const {
        for (T* o : form_.findChildren<T*>(QLatin1String(name)))
            if (ownerWindow(o) == &form_) return o;
        ADD_FAILURE() << "no control " << name;
        return nullptr;
    }

    // Clicks a button or triggers a menu item by its object name, as a user would:
    // the page holding it is brought up, and it must be visible and enabled.
    void click(const char* name) {
        QObject* o = find<QObject>(name);
        if (auto* b = qobject_cast<QAbstractButton*>(o)) {
            reveal(b);
            ASSERT_TRUE(b->isVisible()) << name;
            ASSERT_TRUE(b->isEnabled()) << name;
            b->click();
        } else if (auto* a = qobject_cast<QAction*>(o)) {
            ASSERT_TRUE(a->isVisible()) << name;
            ASSERT_TRUE(a->isEnabled()) << name;
            a->trigger();
        } else {
            FAIL() << name << " is no button or menu item";
        }
    }
    // A double click on a section of the list / a cell of the grid (rows from 0).
    void doubleClickSection(int row) { emit main->doubleClicked(main->model()->index(row, 0)); }
    void doubleClickCell(int row, int column) { emit grid->doubleClicked(cellAt(row, column)); }
    // A cell of the grid (rows from 0), to make current or to edit in place.
    QModelIndex cellAt(int row, int column) const { return grid->model()->index(row, column); }
    void setCurrentCell(int row, int column) { grid->setCurrentIndex(cellAt(row, column)); }
    void editCell(int row, int column) { grid->edit(cellAt(row, column)); }
    QString gridHeader(int column) const {
        return grid->model()->headerData(column, Qt::Horizontal).toString();
    }
    // The text view as a user sees it: its page brought up.
    QString shownText() {
        reveal(text);
        return text->toPlainText();
    }
    // Moves the focus into a control and out again to another control of the window.
    void leave(QWidget* control) {
        form_.activateWindow();
        ASSERT_TRUE(waitFor([this] { return form_.isActiveWindow(); }));
        reveal(control);
        control->setFocus();
        ASSERT_TRUE(waitFor([control] { return isWithin(QApplication::focusWidget(), control); }));
        // The toolbar is on every page, and focusing its button runs nothing.
        find<QWidget>("btStart")->setFocus();
        ASSERT_TRUE(waitFor([control] { return !isWithin(QApplication::focusWidget(), control); }));
    }

    bool close() { return form_.close(); }
    void show() { form_.show(); }
    void hide() { form_.hide(); }
    bool isVisible() const { return form_.isVisible(); }
    QSize size() const { return form_.size(); }
    QRect geometry() const { return form_.geometry(); }

    CatalogueDocument& document() { return form_.document(); }
    LinkViews& views() { return form_.views(); }
    int selectedSection() { return views().selectedSection(); }
    void selectSection(int i) { views().selectSection(i); }
    void LoadRazdel(int i) { views().LoadRazdel(i); }
    void SaveRazdel() { views().SaveRazdel(); }
    // Changes a section's lines behind the views, as a change the window did not make.
    void setLinks(std::size_t section, std::vector<std::string> lines);
    const std::vector<std::string>& headLines();
    Settings* settings();
    QLineEdit* pageFileField() const { return find<QLineEdit>("name"); }

private:
    static bool isWithin(const QWidget* w, const QWidget* area) {
        return w && area && (w == area || area->isAncestorOf(w));
    }
    // The window a control or menu item belongs to.
    static const QWidget* ownerWindow(const QObject* o) {
        if (auto* a = qobject_cast<const QAction*>(o)) o = a->parent();
        if (auto* m = qobject_cast<const QMenu*>(o)) {
            while (auto* outer = qobject_cast<const QMenu*>(m->parentWidget())) m = outer;
            o = m->parentWidget();
        }
        auto* w = qobject_cast<const QWidget*>(o);
        return w ? w->window() : nullptr;
    }
    // Brings up every tab page the control sits on.
    static void reveal(QWidget* control) {
        for (QWidget* w = control; w && w->parentWidget(); w = w->parentWidget())
            if (auto* tabs = qobject_cast<QTabWidget*>(w->parentWidget()->parentWidget()))
                if (tabs->indexOf(w) >= 0) tabs->setCurrentWidget(w);
    }

    TForm1& form_;

public:
    mirel::SectionList* main;
    QTableView* grid;
    TextView* text;
    QPlainTextEdit* Memo1;
    QLineEdit *zag, *foot;
    QSpinBox* col;
    QComboBox *target, *combocss, *Lang, *tex;
    QCheckBox *ConfirmDel, *PageSearch, *PageIcons;
    QTabWidget *page, *pg1;
    QWidget *tbLink, *tbGrid, *tbText;
};

class WindowTest : public ::testing::Test {
protected:
    TempDir dir;
    ScriptedPrompter prompter;
    RecordingDesktop desktop;
    // Each test its own registry store.
    RegistryStore registry{dir / "registry.reg"};
    std::unique_ptr<TForm1> form;
    std::unique_ptr<Window> window;

    void TearDown() override {
        window.reset();
        if (form) {
            form->hide();
            form.reset();
        }
        CodePage::setActive("windows-1251");
    }

    // Creates the windows and shows the main window (its show handling runs).
    Window& start() {
        window.reset();
        form = createWindows(dir.path(), prompter, desktop, registry);
        window = std::make_unique<Window>(*form);
        form->show();
        return *window;
    }
    // Shows and activates the window, for tests that move the focus.
    Window& startActive() {
        start();
        form->activateWindow();
        EXPECT_TRUE(waitFor([this] { return form->isActiveWindow(); }));
        return *window;
    }
    void writeFile(const std::string& name, const std::vector<std::string>& lines) {
        writeBytes(dir / name, crlf(lines));
    }
    std::string fileText(const std::string& name) { return readBytes(dir / name); }
    GridRows rows() { return GridRows(window->grid); }
    // The lines of section i and the entry texts, as the catalogue holds them.
    std::vector<std::string> links(std::size_t i);
    std::vector<std::string> entries();
    std::vector<QString> listItems() {
        std::vector<QString> out;
        for (int i = 0; i < window->main->count(); ++i) out.push_back(window->main->text(i));
        return out;
    }
};

}  // namespace mirel::test
