#include "files/Replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace files {

int createBeside(const std::string& path, std::string& tempPath, std::string& error) {
    std::vector<char> name(path.begin(), path.end());
    const std::string suffix = ".tmp-XXXXXX";
    name.insert(name.end(), suffix.begin(), suffix.end());
    name.push_back('\0');
    const int fd = mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        error = std::string("cannot create a file beside ") + path + ": " + std::strerror(errno);
        return -1;
    }
    tempPath = name.data();
    struct stat old {};
    mode_t mode = 0;
    if (::stat(path.c_str(), &old) == 0) {
        mode = old.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    ::fchmod(fd, mode);
    return fd;
}

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

bool replaceFile(const std::string& path, std::string_view bytes, std::string* error) {
    std::string why, temp;
    const int fd = createBeside(path, temp, why);
    if (fd >= 0) {
        bool ok = writeAll(fd, bytes);
        if (!ok) why = std::string("cannot write ") + path + ": " + std::strerror(errno);
        if (ok && ::fsync(fd) != 0) {
            why = std::string("cannot write ") + path + ": " + std::strerror(errno);
            ok = false;
        }
        if (::close(fd) != 0 && ok) {
            why = std::string("cannot write ") + path + ": " + std::strerror(errno);
            ok = false;
        }
        if (ok && std::rename(temp.c_str(), path.c_str()) != 0) {
            why = std::string("cannot replace ") + path + ": " + std::strerror(errno);
            ok = false;
        }
        if (ok) return true;
        ::unlink(temp.c_str());
    }
    if (error) *error = why;
    return false;
}

}  // namespace files
