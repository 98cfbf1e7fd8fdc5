#include "files/Replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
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

namespace {

// Written straight into something that is no regular file (/dev/null, a FIFO
// with a reader): there is nothing to keep and nothing to rename over.
bool writeInto(const std::string& path, std::string_view bytes, std::string& why) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK);
    bool ok = fd >= 0 && writeAll(fd, bytes);
    if (!ok) why = std::string("cannot write ") + path + ": " + std::strerror(errno);
    if (fd >= 0 && ::close(fd) != 0 && ok) {
        why = std::string("cannot write ") + path + ": " + std::strerror(errno);
        ok = false;
    }
    return ok;
}

}  // namespace

bool replaceFile(const std::string& path, std::string_view bytes, std::string* error) {
    std::string why, temp;
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        const bool ok = !S_ISDIR(st.st_mode) && writeInto(path, bytes, why);
        if (S_ISDIR(st.st_mode)) why = path + " is a directory";
        if (!ok && error) *error = why;
        return ok;
    }
    // Through a link, the file it names is replaced (the link stays).
    std::error_code ec;
    const std::filesystem::path target = std::filesystem::is_symlink(path, ec)
                                             ? std::filesystem::weakly_canonical(path, ec)
                                             : std::filesystem::path(path);
    const std::string real = ec ? path : target.string();
    const int fd = createBeside(real, temp, why);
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
        if (ok && std::rename(temp.c_str(), real.c_str()) != 0) {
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
