#include "ui/desktop.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>

namespace mirel {

void QtDesktop::openUrl(const QUrl& url) { QDesktopServices::openUrl(url); }

QString QtDesktop::clipboardText() const { return QGuiApplication::clipboard()->text(); }

void QtDesktop::setClipboardText(const QString& text) {
    QGuiApplication::clipboard()->setText(text);
}

}  // namespace mirel
