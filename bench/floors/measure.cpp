// Runs a program and prints its exit status, wall and processor seconds and peak
// resident bytes: "STATUS SECONDS CPU PEAK". A small process of its own, so the peak of
// the program it starts counts that program's memory, not that of the benchmark that
// holds large files (a child's peak starts from what its parent holds when it forks).
// Usage: measure OUTFILE [NAME=VALUE ...] -- PROGRAM [ARG ...]; the program's standard
// output goes to OUTFILE.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    if (argc < 4) return 2;
    int i = 2;
    for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) ::putenv(argv[i]);
    if (i + 1 >= argc) return 2;
    const auto t0 = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int out = ::open(argv[1], O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (out < 0 || ::dup2(out, 1) < 0) ::_exit(126);
        ::execvp(argv[i + 1], argv + i + 1);
        ::_exit(127);
    }
    int status = 0;
    struct rusage ru {};
    if (pid < 0 || ::wait4(pid, &status, 0, &ru) != pid) return 1;
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    const double cpu = static_cast<double>(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
                       static_cast<double>(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) * 1e-6;
    std::printf("%d %.6f %.6f %ld\n", WIFEXITED(status) ? WEXITSTATUS(status) : -1, s, cpu,
                ru.ru_maxrss * 1024L);
    return 0;
}
