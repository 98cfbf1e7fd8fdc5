#include "files/Replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>

namespace files {

namespace {

constexpr std::string_view kTempMark = ".tmp-zoo2d3-";

// The directory part of `path` ("" for none, else ending in '/') and its name.
std::pair<std::string, std::string> split(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {"", path};
    return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

std::size_t nameMax(const std::string& dir) {
    const long n = ::pathconf(dir.empty() ? "." : dir.c_str(), _PC_NAME_MAX);
    return n > 0 ? static_cast<std::size_t>(n) : 255;
}

// NAME, or for a name too long to take the mark and the slot digit its start
// and a hash of it all (so that two long names alike at the start do not
// share temporaries), cut where no UTF-8 character is split.
std::string tempBase(const std::string& dir, const std::string& name) {
    const std::size_t room = nameMax(dir) - (kTempMark.size() + 1);
    if (name.size() <= room) return name;
    std::uint32_t h = 2166136261u;
    for (const char c : name) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    char tag[16];
    std::snprintf(tag, sizeof tag, "~%08x", static_cast<unsigned>(h));
    std::size_t keep = room - std::strlen(tag);
    while (keep > 0 && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) --keep;
    return name.substr(0, keep) + tag;
}

// A temporary of this name left by a writer that was killed: a regular file
// nothing has written for kStaleMinutes. A live writer keeps writing, so
// its file stays young.
void removeStale(const std::string& prefix) {
    const std::time_t now = std::time(nullptr);
    for (int k = 0; k < kTemporarySlots; ++k) {
        const std::string name = prefix + std::to_string(k);
        struct stat st {};
        if (::lstat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode) && now - st.st_mtime > kStaleMinutes * 60)
            ::unlink(name.c_str());
    }
}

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

int createBeside(const std::string& path, std::string& tempPath, std::string& error) {
    const auto [dir, name] = split(path);
    const std::string prefix = dir + tempBase(dir, name) + std::string(kTempMark);
    removeStale(prefix);
    struct stat old {};
    const bool existing = ::stat(path.c_str(), &old) == 0;
    for (int k = 0; k < kTemporarySlots; ++k) {
        const std::string temp = prefix + std::to_string(k);
        // Made by open(), so a new file gets 0666 less the umask (and a
        // directory's default permissions), as any file the program makes.
        const int fd = ::open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno == EEXIST) continue;  // another writer's, for now
        if (fd < 0) {
            error = std::string("cannot create a file beside ") + path + ": " + std::strerror(errno);
            return -1;
        }
        if (existing) ::fchmod(fd, old.st_mode & 07777);  // the replaced file's mode, not the new file's
        tempPath = temp;
        return fd;
    }
    error = "cannot create a file beside " + path + ": " + std::to_string(kTemporarySlots) +
            " other writers of it are at work (or their files " + prefix + "K are less than " +
            std::to_string(kStaleMinutes) + " minutes old)";
    return -1;
}

bool nameFits(const std::string& path, std::string& why) {
    const auto [dir, name] = split(path);
    const std::size_t most = nameMax(dir);
    if (name.size() <= most) return true;
    why = "the name is " + std::to_string(name.size()) + " bytes long; a file name holds at most " +
          std::to_string(most);
    return false;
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
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        const bool ok = !S_ISDIR(st.st_mode) && writeInto(path, bytes, why);
        if (S_ISDIR(st.st_mode)) why = path + " is a directory";
        if (!ok && error) *error = why;
        return ok;
    }
    if (!nameFits(path, why)) {
        if (error) *error = "cannot write " + path + ": " + why;
        return false;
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
        struct stat mine {};
        ::fstat(fd, &mine);
        if (::close(fd) != 0 && ok) {
            why = std::string("cannot write ") + path + ": " + std::strerror(errno);
            ok = false;
        }
        // Still our file under that name: a writer stopped for longer than
        // kStaleMinutes may have had it taken away as stale (and the name
        // reused by another writer, whose file is not ours to move).
        struct stat now {};
        const bool ours = ::lstat(temp.c_str(), &now) == 0 && now.st_dev == mine.st_dev && now.st_ino == mine.st_ino;
        if (ok && !ours) {
            why = "cannot replace " + path + ": its temporary file " + temp + " was removed meanwhile";
            ok = false;
        }
        if (ok && std::rename(temp.c_str(), real.c_str()) != 0) {
            why = std::string("cannot replace ") + path + ": " + std::strerror(errno);
            ok = false;
        }
        if (ok) return true;
        if (ours) ::unlink(temp.c_str());
    }
    if (error) *error = why;
    return false;
}

}  // namespace files
