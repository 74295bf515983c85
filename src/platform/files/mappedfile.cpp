#include "platform/files/mappedfile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/error.h"
#include "platform/files/textfile.h"

namespace mirel {

MappedFile::MappedFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw cannotOpen(path);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd);
        throw cannotOpen(path);
    }
    if (S_ISREG(st.st_mode) && st.st_size > 0) {
        void* m =
            ::mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        if (m != MAP_FAILED) {
            ::madvise(m, static_cast<std::size_t>(st.st_size), MADV_SEQUENTIAL);
            map_ = m;
            data_ = static_cast<const char*>(m);
            size_ = static_cast<std::size_t>(st.st_size);
        }
    }
    ::close(fd);
    if (!map_ && !(S_ISREG(st.st_mode) && st.st_size == 0)) {
        read_ = readFileBytes(path);
        data_ = read_.data();
        size_ = read_.size();
    }
}

MappedFile::~MappedFile() {
    if (map_) ::munmap(map_, size_);
}

}  // namespace mirel
