// A floor for the window's first paint: a trivial QMainWindow of the same Qt, ended at
// its first paint as the program is (MIREL_EXIT_AT_FIRST_PAINT). Given a file, it is
// first read into fresh memory, as a window that shows a catalogue must at least do.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

class FirstPaintExit : public QObject {
public:
    explicit FirstPaintExit(QWidget* window) : window_(window) {}

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->window() == window_) {
            std::fflush(nullptr);
            std::_Exit(0);
        }
        return false;
    }

private:
    QWidget* window_;
};

// read(2) of the whole file into a buffer of its size, not cleared first.
std::size_t readWhole(const char* path, std::unique_ptr<char[]>& data) {
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    struct stat st {};
    std::size_t got = 0;
    if (::fstat(fd, &st) == 0 && st.st_size > 0) {
        const auto want = static_cast<std::size_t>(st.st_size);
        data.reset(new char[want]);
        while (got < want) {
            const ssize_t n = ::read(fd, data.get() + got, want - got);
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
    }
    ::close(fd);
    return got;
}

}  // namespace

int main(int argc, char** argv) {
    std::unique_ptr<char[]> bytes;
    volatile std::size_t size = argc > 1 ? readWhole(argv[1], bytes) : 0;
    (void)size;
    QApplication app(argc, argv);
    QMainWindow window;
    window.resize(859, 487);  // the main window's first size
    FirstPaintExit probe(&window);
    app.installEventFilter(&probe);
    window.show();
    return QApplication::exec();
}
