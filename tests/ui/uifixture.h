#pragma once
// The scripted Prompter and a fixture that runs the main window in a fresh program
// folder. A test says what the user answers, then checks widgets and files.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QListWidget>
#include <QPushButton>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "support/testutil.h"
#include "ui/app.h"
#include "ui/gridrows.h"
#include "ui/mainwindow.h"
#include "ui/prompter.h"

// Readable failures for Qt strings.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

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

class ScriptedPrompter : public Prompter {
public:
    struct Shown {
        std::string kind;  // error, message, confirm, input, open, save, folder, colour, dialog
        QString text;
    };

    std::deque<bool> confirms;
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
        const T v = q.front();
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
inline DialogAction pressOk(std::function<void(QDialog&)> fill = {}) {
    return [fill](QDialog& d) {
        if (fill) fill(d);
        d.findChild<QPushButton*>(QStringLiteral("sohoBitBtn1"))->click();
    };
}
inline DialogAction pressCancel(std::function<void(QDialog&)> look = {}) {
    return [look](QDialog& d) {
        if (look) look(d);
        d.reject();
    };
}

// Runs until `done` holds or a second has passed.
inline bool waitFor(const std::function<bool()>& done) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < 1000) QApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

class WindowTest : public ::testing::Test {
protected:
    TempDir dir;
    ScriptedPrompter prompter;
    std::unique_ptr<TForm1> form;

    void TearDown() override {
        if (form) {
            form->hide();
            form.reset();
        }
        CodePage::setActive("windows-1251");
    }

    // Creates the windows and shows the main window (its show handling runs).
    TForm1& start() {
        form = createWindows(dir.path(), prompter);
        form->show();
        return *form;
    }
    // Shows and activates the window, for tests that move the focus.
    TForm1& startActive() {
        start();
        form->activateWindow();
        EXPECT_TRUE(waitFor([this] { return form->isActiveWindow(); }));
        return *form;
    }
    void writeFile(const std::string& name, const std::vector<std::string>& lines) {
        writeBytes(dir / name, crlf(lines));
    }
    std::string fileText(const std::string& name) { return readBytes(dir / name); }
    GridRows rows() { return GridRows(form->grid); }
    const std::vector<std::string>& links(std::size_t i) {
        return form->document().catalogue().at(i).links;
    }
    std::vector<std::string> entries() {
        std::vector<std::string> out;
        for (const Section& s : form->document().catalogue().sections()) out.push_back(s.entry);
        return out;
    }
    std::vector<QString> listItems() {
        std::vector<QString> out;
        for (int i = 0; i < form->main->count(); ++i) out.push_back(form->main->item(i)->text());
        return out;
    }
};

}  // namespace mirel::test
