#pragma once
// A mirel command run as a process of its own while this test's event loop goes on,
// so that servers the test runs answer it; without any proxy of the environment, so
// it only ever reaches the test's own addresses. Header only: just the tests that run
// servers link Qt Network.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>
#include <string>

namespace mirel::test {

struct ProcessOutcome {
    int status = -1;  // -1: it crashed, or ran for a minute and was killed
    std::string out, err;
};

inline ProcessOutcome runProcess(const std::string& exe, const QStringList& args) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* v :
         {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
        env.remove(QLatin1String(v));
    p.setProcessEnvironment(env);
    p.start(QString::fromStdString(exe), args);
    QElapsedTimer t;
    t.start();
    while (p.state() != QProcess::NotRunning && t.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (p.state() != QProcess::NotRunning) p.kill();
    p.waitForFinished();
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            p.readAllStandardOutput().toStdString(), p.readAllStandardError().toStdString()};
}

}  // namespace mirel::test
