#pragma once
// The About box: the word "About" in dancing letters, the product, and links to the
// maintainer's home page and mail address. Also the addresses the Help menu opens.
#include <QDialog>
#include <QLabel>
#include <QUrl>
#include <array>
#include <functional>
#include <random>
#include <string>

class QPushButton;
class QTimer;

namespace mirel {

struct Maintainer {
    static const QString kName;
    static const QString kFirstName;
    static const QString kHomePage;
    static const QString kMail;
};

// Help menu targets.
QUrl helpPageUrl(const std::string& programFolder);  // program folder + "help.html"
QUrl homePageUrl();
QUrl mailFromMenuUrl();   // subject Tabrook, a greeting in the body
QUrl mailFromAboutUrl();  // subject "tabrook" in quotes

// A label that turns navy and bold under the mouse and reports a click.
class HotLabel : public QLabel {
    Q_OBJECT
public:
    explicit HotLabel(const QString& text, QWidget* parent = nullptr);
signals:
    void clicked();

protected:
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    QFont normal_;
    bool doubleClicked_ = false;
};

class TfrAbout : public QDialog {
    Q_OBJECT
public:
    using Opener = std::function<void(const QUrl&)>;
    // `open` shows a target (the desktop's default handler unless a test gives its own).
    explicit TfrAbout(QWidget* parent = nullptr, Opener open = {});

    QTimer* timer() const { return timer_; }
    const std::array<QLabel*, 5>& letters() const { return letters_; }

public slots:
    // Moves every letter of "About" one step of its dance.
    void Timer1Timer();
    // Writes to the author (the mail address under the product's name).
    void sohoLabel2DblClick();
    // Opens the home page.
    void sohoLabel3Click();

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    void Bias(QLabel* label);
    double random();

    Opener open_;
    std::array<QLabel*, 5> letters_{};
    QTimer* timer_;
    // Never seeded from the clock: every run shows the same sequence.
    std::mt19937 generator_;
};

}  // namespace mirel
