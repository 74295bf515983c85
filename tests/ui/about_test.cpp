#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFontDatabase>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QUrlQuery>

#include "ui/dialogs/aboutbox.h"

namespace mirel {
namespace {

struct About : ::testing::Test {
    std::vector<QUrl> opened;
    TfrAbout box{nullptr, [this](const QUrl& u) { opened.push_back(u); }};
    template <class T = QLabel>
    T* find(const char* name) {
        T* w = box.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
};

TEST_F(About, ShowsTheProductAndTheMaintainer) {
    EXPECT_EQ(box.windowTitle(), "About");
    EXPECT_TRUE(box.windowFlags() & Qt::Tool);
    QString word;
    for (int i = 1; i <= 5; ++i) word += find(qPrintable(QStringLiteral("Label%1").arg(i)))->text();
    EXPECT_EQ(word, "About");
    EXPECT_EQ(find("Label6")->text(), "Tabrook v 0.7.7");
    EXPECT_TRUE(find("Label6")->font().bold());
    EXPECT_EQ(find("sohoLabel1")->text(), "Author " + Maintainer::kName);
    EXPECT_EQ(find("sohoLabel2")->text(), "Mail    : tabrook@mirel.example.org");
    EXPECT_EQ(find("sohoLabel3")->text(), "Home: https://mirel.example.org/");
    EXPECT_NE(find<QPushButton>("BitBtn1"), nullptr);
}

TEST_F(About, TheAnimationRunsOnlyWhileShown) {
    EXPECT_FALSE(box.timer()->isActive());
    EXPECT_EQ(box.timer()->interval(), 100);
    box.show();
    EXPECT_TRUE(box.timer()->isActive());
    find<QPushButton>("BitBtn1")->click();
    EXPECT_FALSE(box.isVisible());
    EXPECT_FALSE(box.timer()->isActive());
    box.show();
    EXPECT_TRUE(box.timer()->isActive());
    box.hide();
}

TEST_F(About, EachTickGivesEveryLetterAnInstalledFontOfSize20To24) {
    const QStringList families = QFontDatabase::families();
    TfrAbout again;
    std::vector<int> sizes;
    for (int tick = 0; tick < 40; ++tick) {
        box.Timer1Timer();
        again.Timer1Timer();
        for (std::size_t i = 0; i < 5; ++i) {
            const QFont f = box.letters()[i]->font();
            sizes.push_back(f.pointSize());
            EXPECT_GE(f.pointSize(), 20);
            EXPECT_LE(f.pointSize(), 24);
            if (!families.isEmpty()) {
                EXPECT_TRUE(families.contains(f.family())) << f.family().toStdString();
            }
            // Every run starts from the same state.
            EXPECT_EQ(f, again.letters()[i]->font());
        }
    }
    // Not stuck on one size.
    EXPECT_NE(std::count(sizes.begin(), sizes.end(), sizes.front()),
              static_cast<long>(sizes.size()));
}

void click(QWidget* w, bool twice) {
    const QPointF at(2, 2);
    auto send = [&](QEvent::Type t) {
        QMouseEvent e(t, at, w->mapToGlobal(at), Qt::LeftButton,
                      t == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                      Qt::NoModifier);
        QCoreApplication::sendEvent(w, &e);
    };
    send(QEvent::MouseButtonPress);
    send(QEvent::MouseButtonRelease);
    if (twice) {
        send(QEvent::MouseButtonDblClick);
        send(QEvent::MouseButtonRelease);
    }
}

TEST_F(About, TheLinkLabelsOpenMailAndHomePageOncePerClick) {
    box.show();
    for (bool twice : {false, true}) {
        opened.clear();
        click(find("sohoLabel2"), twice);
        click(find("sohoLabel3"), twice);
        EXPECT_EQ(opened, (std::vector<QUrl>{mailFromAboutUrl(), homePageUrl()})) << twice;
    }
    EXPECT_EQ(mailFromAboutUrl().path(), "tabrook@mirel.example.org");
    EXPECT_EQ(QUrlQuery(mailFromAboutUrl()).queryItemValue("Subject", QUrl::FullyDecoded),
              "\"tabrook\"");
    box.hide();
}

TEST(HelpMenuTargets, AddressesTheMenuOpens) {
    EXPECT_EQ(helpPageUrl("/home/u/my links/"), QUrl::fromLocalFile("/home/u/my links/help.html"));
    EXPECT_EQ(homePageUrl(), QUrl("https://mirel.example.org/"));
    const QUrl mail = mailFromMenuUrl();
    EXPECT_EQ(mail.scheme(), "mailto");
    EXPECT_EQ(mail.path(), "tabrook@mirel.example.org");
    const QUrlQuery q(mail);
    EXPECT_EQ(q.queryItemValue("Subject"), "Tabrook");
    EXPECT_EQ(q.queryItemValue("body", QUrl::FullyDecoded), "Hello, Mira !");
}

}  // namespace
}  // namespace mirel
