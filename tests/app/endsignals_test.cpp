// The signals that end a session reach the event loop as a Qt signal, one each, and
// the process goes on until the program decides.
#include "app/endsignals.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <vector>

namespace mirel {
namespace {

TEST(EndSignals, EachEndingSignalArrivesOnTheEventLoopAndTheDefaultsComeBack) {
    int argc = 1;
    char arg0[] = "test_app";
    char* argv[] = {arg0, nullptr};
    QCoreApplication app(argc, argv);
    {
        EndSignals ending;
        std::vector<int> got;
        QObject::connect(&ending, &EndSignals::received, [&got](int s) { got.push_back(s); });
        for (int s : {SIGTERM, SIGHUP, SIGINT}) {
            got.clear();
            ASSERT_EQ(::raise(s), 0);
            // Bounded only so that a broken handler fails instead of hanging.
            const QDeadlineTimer bound(60000);
            while (got.empty() && !bound.hasExpired())
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
            EXPECT_EQ(got, std::vector<int>{s});
        }
    }
    auto handler = [](int s) {
        struct sigaction now = {};
        EXPECT_EQ(::sigaction(s, nullptr, &now), 0);
        return now.sa_handler;
    };
    for (int s : {SIGTERM, SIGHUP, SIGINT}) EXPECT_EQ(handler(s), SIG_DFL) << s;

    // Started under nohup: the hangup stays ignored.
    ::signal(SIGHUP, SIG_IGN);
    {
        EndSignals ending;
        EXPECT_EQ(handler(SIGHUP), SIG_IGN);
        EXPECT_NE(handler(SIGTERM), SIG_DFL);
    }
    EXPECT_EQ(handler(SIGHUP), SIG_IGN);
    ::signal(SIGHUP, SIG_DFL);
}

}  // namespace
}  // namespace mirel
