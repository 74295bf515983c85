#pragma once
// Leaving a view takes it back: tells when the focus leaves the grid, the text view's
// page or the catalogue-file field for another control of the same window.
#include <QObject>

class QWidget;

namespace mirel {

class FocusRules : public QObject {
    Q_OBJECT
public:
    FocusRules(QWidget* window, QWidget* grid, QWidget* textPage, QWidget* catalogueField,
               QObject* parent = nullptr);

signals:
    void gridLeft();
    void textLeft();
    void catalogueFieldLeft();

private:
    void onFocusChanged(QWidget* old, QWidget* now);

    QWidget* window_;
    QWidget* grid_;
    QWidget* textPage_;
    QWidget* catalogueField_;
};

}  // namespace mirel
