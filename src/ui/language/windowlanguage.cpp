#include "ui/language/windowlanguage.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTranslator>

#include "lang/language.h"
#include "platform/files/dir.h"
#include "platform/files/textfile.h"
#include "platform/folder/progfolder.h"
#include "ui/commandguard.h"
#include "ui/mainwidgets.h"
#include "ui/uitext.h"

namespace mirel {

WindowLanguage::WindowLanguage(std::string programFolder, QObject* window, TLanguage& language,
                               QComboBox* chooser, Prompter& prompter, QObject* parent)
    : QObject(parent), folder_(std::move(programFolder)), components_(window), language_(language),
      chooser_(chooser), prompter_(prompter) {
    language_.setOwner(&components_);
    language_.setProperties(mainWindowPaths());
    language_.setControlPaths(controlPaths());
}

WindowLanguage::~WindowLanguage() {
    if (qtTexts_) QCoreApplication::removeTranslator(qtTexts_.get());
}

void WindowLanguage::addTranslated(QObject* root) { components_.addRoot(root); }

void WindowLanguage::ListLanguageFiles(std::vector<std::string>& list) const {
    list = listMatching(folder_, "*.lng");
}

void WindowLanguage::fillChooser() {
    std::vector<std::string> names;
    ListLanguageFiles(names);
    setComboFileNames(chooser_, names);
    if (chooser_->count() > 0) {
        QSignalBlocker block(chooser_);
        chooser_->setCurrentIndex(0);
    }
}

void WindowLanguage::useFile(const std::string& name) {
    language_.setLanguageFile(resolveInFolder(folder_, name));
}

void WindowLanguage::TranslateWindow() {
    guarded(prompter_, [this] {
        language_.Translate();
        language_.TranslateControls();
        useQtTranslations();
    });
    emit translated();
}

void WindowLanguage::translateDialog(QObject* dialog) {
    if (language_.languageFile().empty()) return;
    const std::string name = dialog->objectName().toStdString();
    guarded(prompter_, [this, &name] { language_.TranslateControls(name); });
}

void WindowLanguage::useQtTranslations() {
    const std::string locale = language_.Locale();
    if (locale == qtLocale_) return;
    qtLocale_ = locale;
    if (qtTexts_) {
        QCoreApplication::removeTranslator(qtTexts_.get());
        qtTexts_.reset();
    }
    if (locale.empty()) return;
    // Debian's translations of Qt (qt6-translations-l10n); without them Qt stays English.
    auto texts = std::make_unique<QTranslator>();
    if (!texts->load(QStringLiteral("qtbase_") + QString::fromStdString(locale),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return;
    QCoreApplication::installTranslator(texts.get());
    qtTexts_ = std::move(texts);
}

void WindowLanguage::LangChange() {
    const QString text = chooser_->currentText();
    const std::string name = qToPath(text);
    if (chooser_->findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive) < 0) {
        // Typed: only a file of the program folder itself, never a path elsewhere.
        if (name.empty() || name.find('/') != std::string::npos ||
            !fileExists(resolveInFolder(folder_, name)))
            return;
    }
    useFile(name);
    TranslateWindow();
}

void WindowLanguage::connectTo(const MainWidgets& u) {
    // A language chosen from the list, even the one in use, or a name typed.
    connect(u.config.Lang, &QComboBox::activated, this, &WindowLanguage::LangChange);
    connect(u.config.Lang->lineEdit(), &QLineEdit::textEdited, this, &WindowLanguage::LangChange);
}

}  // namespace mirel
