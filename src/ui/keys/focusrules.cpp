#include "ui/keys/focusrules.h"

#include <QApplication>
#include <QWidget>

#include "ui/uitext.h"

namespace mirel {

FocusRules::FocusRules(QWidget* window, QWidget* grid, QWidget* textPage, QWidget* catalogueField,
                       QObject* parent)
    : QObject(parent), window_(window), grid_(grid), textPage_(textPage),
      catalogueField_(catalogueField) {
    connect(qApp, &QApplication::focusChanged, this, &FocusRules::onFocusChanged);
}

void FocusRules::onFocusChanged(QWidget* old, QWidget* now) {
    // Only a move to another control of this window leaves a view: dialogs, message
    // boxes and other applications do not, and a cell editor belongs to the grid.
    if (!now || now->window() != window_) return;
    if (isWithin(old, grid_) && !isWithin(now, grid_)) emit gridLeft();
    if (isWithin(old, textPage_) && !isWithin(now, textPage_)) emit textLeft();
    if (isWithin(old, catalogueField_) && !isWithin(now, catalogueField_))
        emit catalogueFieldLeft();
}

}  // namespace mirel
