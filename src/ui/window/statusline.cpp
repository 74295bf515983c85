#include "ui/window/statusline.h"

#include <QEvent>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>

namespace mirel {

StatusLine::StatusLine(QMainWindow& window) : QObject(&window), window_(window) {
    label_ = new QLabel(window.statusBar());
    label_->setObjectName(QStringLiteral("StatusText"));
    label_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // First and stretched: the catalogue's path stays at the right edge.
    window.statusBar()->insertWidget(0, label_, 1);
    window.installEventFilter(this);
}

QString StatusLine::text() const { return label_->text(); }

void StatusLine::say(const QString& text) {
    // One line: a message with line breaks (a Favorites report) keeps its first line.
    label_->setText(text.section(QLatin1Char('\n'), 0, 0).trimmed());
    label_->setToolTip(text);
    said_ = SaidText::parse(text);
}

void StatusLine::retranslate() {
    if (label_->toolTip().isEmpty()) return;
    say(said_.render());
}

bool StatusLine::eventFilter(QObject* watched, QEvent* e) {
    // The window would show an item's status tip as a temporary message, which hides
    // the report and then clears it; the program sets no status tips.
    if (watched == &window_ && e->type() == QEvent::StatusTip) return true;
    return QObject::eventFilter(watched, e);
}

}  // namespace mirel
