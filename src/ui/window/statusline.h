#pragma once
// The status bar's report of what the last command did. It stays until the next
// command reports: the status tips of menu items and buttons passed over by the mouse
// no longer wipe it.
#include <QObject>
#include <QString>

#include "ui/messages.h"

class QLabel;
class QMainWindow;

namespace mirel {

class StatusLine : public QObject {
    Q_OBJECT
public:
    explicit StatusLine(QMainWindow& window);

    QString text() const;

public slots:
    void say(const QString& text);
    // The last report again, in the language chosen since.
    void retranslate();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QMainWindow& window_;
    QLabel* label_;
    SaidText said_;
};

}  // namespace mirel
