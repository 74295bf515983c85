#include "ui/prompter.h"

#include <algorithm>

#include <QColorDialog>
#include <QDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <vector>

#include "ui/progressview.h"

namespace mirel {

namespace {
const QString kTitle = QStringLiteral("MIREL");
// A title bar with a close box only, as every dialog of the program has.
constexpr Qt::WindowFlags kDialogFlags =
    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
}  // namespace

void QtPrompter::errorBox(const QString& text) {
    QMessageBox::critical(parentWindow(), kTitle, text);
}

void QtPrompter::message(const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, kTitle, text, QMessageBox::Ok, parentWindow());
    box.exec();
}

bool QtPrompter::confirm(const QString& text) {
    return QMessageBox::question(parentWindow(), kTitle, text, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::Yes) == QMessageBox::Yes;
}

int QtPrompter::choose(const QString& text, const QStringList& buttons) {
    QMessageBox box(QMessageBox::Question, kTitle, text, QMessageBox::NoButton, parentWindow());
    std::vector<QAbstractButton*> added;
    for (const QString& b : buttons) added.push_back(box.addButton(b, QMessageBox::ActionRole));
    if (!added.empty()) {
        box.setDefaultButton(static_cast<QPushButton*>(added.front()));
        box.setEscapeButton(added.back());
    }
    box.exec();
    for (std::size_t i = 0; i < added.size(); ++i)
        if (box.clickedButton() == added[i]) return static_cast<int>(i);
    return -1;
}

bool QtPrompter::confirmDefaultNo(const QString& text) {
    return QMessageBox::question(parentWindow(), kTitle, text, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
}

std::optional<QString> QtPrompter::input(const QString& caption, const QString& prompt,
                                         const QString& initial) {
    QInputDialog dialog(parentWindow(), kDialogFlags);
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setWindowTitle(caption);
    dialog.setLabelText(prompt);
    dialog.setTextValue(initial);
    // Wide enough for its caption in the title bar (and its buttons), not only its field.
    const int title = dialog.fontMetrics().horizontalAdvance(caption) + 160;
    dialog.resize(std::max({dialog.sizeHint().width(), title, 360}), dialog.sizeHint().height());
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.textValue();
}

static QString runFileDialog(QWidget* parent, const FileDialogRequest& r,
                             QFileDialog::AcceptMode mode) {
    QFileDialog dlg(parent, r.caption, r.path, r.filter);
    dlg.setAcceptMode(mode);
    dlg.setFileMode(mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile
                                                    : QFileDialog::ExistingFile);
    dlg.setOption(QFileDialog::DontConfirmOverwrite);
    if (!r.defaultSuffix.isEmpty()) dlg.setDefaultSuffix(r.defaultSuffix);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return {};
    return dlg.selectedFiles().constFirst();
}

QString QtPrompter::openFile(const FileDialogRequest& request) {
    return runFileDialog(parentWindow(), request, QFileDialog::AcceptOpen);
}

QString QtPrompter::saveFile(const FileDialogRequest& request) {
    return runFileDialog(parentWindow(), request, QFileDialog::AcceptSave);
}

QString QtPrompter::folder(const QString& caption, const QString& start) {
    return QFileDialog::getExistingDirectory(parentWindow(), caption, start);
}

std::optional<QColor> QtPrompter::colour(const QColor& initial) {
    QColorDialog dialog(initial, parentWindow());
    dialog.setWindowFlags(kDialogFlags);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const QColor c = dialog.selectedColor();
    if (!c.isValid()) return std::nullopt;
    return c;
}

int QtPrompter::runModal(QDialog& dialog) { return dialog.exec(); }

std::unique_ptr<ProgressView> QtPrompter::progress(const QString& label) {
    return std::make_unique<DialogProgress>(parentWindow(), label, 500);
}

}  // namespace mirel
