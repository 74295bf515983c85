// A floor for the command line's start: the least a program of this Qt does that reads
// one file: a QCoreApplication, the file read whole, its size printed.
#include <QCoreApplication>
#include <QFile>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QFile file(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString());
    if (!file.open(QIODevice::ReadOnly)) return 1;
    std::printf("%lld\n", static_cast<long long>(file.readAll().size()));
    return 0;
}
