#include "files/Input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace files {

int openFile(const std::string& path, int flags, std::string& error) {
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK, 0666);
    if (fd < 0) {
        error = std::string(flags & (O_WRONLY | O_RDWR) ? "cannot write " : "cannot read ") + path + ": " +
                std::strerror(errno);
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        error = path + " is a directory";
        ::close(fd);
        return -1;
    }
    ::fcntl(fd, F_SETFL, flags & O_APPEND);
    return fd;
}

bool readRegular(int fd, const std::string& path, std::size_t limit, std::string& bytes, std::string& error) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = path + " is not a regular file";
        return false;
    }
    const std::string tooLarge = path + " is larger than such a file can be (" + std::to_string(limit) + " bytes)";
    if (static_cast<unsigned long long>(st.st_size) > limit) {
        error = tooLarge;
        return false;
    }
    bytes.clear();
    char buf[65536];
    for (off_t at = 0;;) {
        const ssize_t n = ::pread(fd, buf, sizeof buf, at);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = "cannot read " + path + ": " + std::strerror(errno);
            return false;
        }
        if (n == 0) return true;
        bytes.append(buf, static_cast<std::size_t>(n));
        at += n;
        if (bytes.size() > limit) {  // it grew while read
            error = tooLarge;
            return false;
        }
    }
}

bool readRegularFile(const std::string& path, std::size_t limit, std::string& bytes, std::string& error) {
    const int fd = openFile(path, O_RDONLY, error);
    if (fd < 0) return false;
    const bool ok = readRegular(fd, path, limit, bytes, error);
    ::close(fd);
    return ok;
}

}  // namespace files
