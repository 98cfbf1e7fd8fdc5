#include "files/Input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "files/Missing.h"

namespace files {

namespace {

enum class Fail { None, Missing, Open, Directory, NotRegular, TooLarge, Read };

struct Outcome {
    Fail fail = Fail::None;
    int err = 0;  // errno of Missing, Open and Read
};

// The bytes of an open file: whole (refused past `limit`, first by its size,
// then by what was read, should it grow meanwhile) or, with `head`, at most
// its first `limit` bytes.
template <class Buffer>
Outcome readOpen(int fd, std::size_t limit, bool head, Buffer& bytes) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return {Fail::Read, errno};
    if (S_ISDIR(st.st_mode)) return {Fail::Directory};
    if (!S_ISREG(st.st_mode)) return {Fail::NotRegular};
    const auto size = static_cast<unsigned long long>(st.st_size);
    if (!head && size > limit) return {Fail::TooLarge};
    bytes.clear();
    bytes.reserve(static_cast<std::size_t>(std::min<unsigned long long>(size, limit)));
    char buf[65536];
    for (;;) {
        const std::size_t ask = head ? std::min(sizeof buf, limit - bytes.size()) : sizeof buf;
        if (ask == 0) return {};
        const ssize_t n = ::pread(fd, buf, ask, static_cast<off_t>(bytes.size()));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return {Fail::Read, errno};
        if (n == 0) return {};
        bytes.insert(bytes.end(), buf, buf + n);
        if (bytes.size() > limit) return {Fail::TooLarge};
    }
}

// By name: what is no regular file is refused before it is opened (opening a
// device may do something); the open does not wait should a FIFO have taken
// the file's place meanwhile, and the descriptor is checked again.
template <class Buffer>
Outcome readPath(const std::string& path, std::size_t limit, bool head, Buffer& bytes) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return {errno == ENOENT ? Fail::Missing : Fail::Open, errno};
    if (S_ISDIR(st.st_mode)) return {Fail::Directory};
    if (!S_ISREG(st.st_mode)) return {Fail::NotRegular};
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return {errno == ENOENT ? Fail::Missing : Fail::Open, errno};
    const Outcome o = readOpen(fd, limit, head, bytes);
    ::close(fd);
    return o;
}

// The command line's words: "PATH is not a regular file".
bool said(const Outcome& o, const std::string& path, std::size_t limit, std::string& error) {
    switch (o.fail) {
        case Fail::None: return true;
        case Fail::Directory: error = path + " is a directory"; break;
        case Fail::NotRegular: error = path + " is not a regular file"; break;
        case Fail::TooLarge:
            error = path + " is larger than such a file can be (" + std::to_string(limit) + " bytes)";
            break;
        case Fail::Missing:
        case Fail::Open:
        case Fail::Read: error = "cannot read " + path + ": " + std::strerror(o.err); break;
    }
    return false;
}

// The status bar's words: "Cannot read PATH: not a regular file".
Loaded told(const Outcome& o, const std::string& path, std::size_t limit, std::string& problem) {
    const std::string cannot = "Cannot read " + path + ": ";
    switch (o.fail) {
        case Fail::None: return Loaded::Ok;
        case Fail::Missing: problem = cannotOpen(path); break;
        case Fail::Directory: problem = cannot + "it is a directory"; break;
        case Fail::NotRegular: problem = cannot + "not a regular file"; break;
        case Fail::TooLarge:
            problem = cannot + "larger than such a file can be (" + std::to_string(limit) + " bytes)";
            break;
        case Fail::Open:
        case Fail::Read: problem = cannot + std::strerror(o.err); break;
    }
    if (o.fail == Fail::Missing) return Loaded::Missing;
    return o.fail == Fail::Open || o.fail == Fail::Read ? Loaded::Unreadable : Loaded::Refused;
}

}  // namespace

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
    return said(readOpen(fd, limit, false, bytes), path, limit, error);
}

bool readRegularFile(const std::string& path, std::size_t limit, std::string& bytes, std::string& error) {
    return said(readPath(path, limit, false, bytes), path, limit, error);
}

Loaded loadFile(const std::string& path, std::size_t limit, std::vector<std::uint8_t>& bytes, std::string& problem) {
    return told(readPath(path, limit, false, bytes), path, limit, problem);
}

Loaded loadHead(const std::string& path, std::size_t head, std::vector<std::uint8_t>& bytes, std::string& problem) {
    return told(readPath(path, head, true, bytes), path, head, problem);
}

}  // namespace files
