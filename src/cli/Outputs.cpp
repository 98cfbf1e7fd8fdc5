/*
 * Checks the files a command will write before it computes anything, and records and formats where
 * each output comes from. A single Provenance lives in a function-local static: it is made on
 * first use, and startRun refills its command, date and run id and restarts its clock. provenance,
 * elapsedSeconds, addProvenance, provenanceText and provenanceCaption all read that one object.
 * jsonLine gives JSON output its one-line layout. FileLock opens and flocks a file and, when
 * destroyed, removes it again if it made the file and left it empty.
 */
#include "cli/Outputs.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <random>

#ifndef ZOO_VERSION
// Used when the build defines no version, so the program name reads "zoo2d3 unknown".
#define ZOO_VERSION "unknown"
#endif

#include "files/Input.h"
#include "files/Replace.h"

namespace cli {

bool writable(const std::string& path, std::string& why) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // An existing file must be writable and not a directory. A missing one needs an existing
    // parent directory with write and search rights. A bare name is looked for in ".".
    if (fs::exists(path, ec)) {
        if (fs::is_directory(path, ec)) {
            why = "it is a directory";
            return false;
        }
        if (access(path.c_str(), W_OK) != 0) {
            why = std::strerror(errno);
            return false;
        }
        return true;
    }
    fs::path dir = fs::path(path).parent_path();
    if (dir.empty()) dir = ".";
    if (!fs::is_directory(dir, ec)) {
        why = "there is no directory " + dir.string();
        return false;
    }
    if (access(dir.c_str(), W_OK | X_OK) != 0) {
        why = std::strerror(errno);
        return false;
    }
    return true;
}

namespace {
// The file a path names, however it is spelt ("a", "./a", "d/../a", a link).
std::filesystem::path fileOf(const std::string& path) {
    std::error_code ec;
    // weakly_canonical resolves the part of the path that exists, links included. If that fails,
    // the path is compared as given.
    std::filesystem::path p = std::filesystem::weakly_canonical(std::filesystem::absolute(path, ec), ec);
    return ec ? std::filesystem::path(path) : p;
}
}  // namespace

bool sameFile(const std::string& a, const std::string& b) { return fileOf(a) == fileOf(b); }

// Each path is checked for writability and then against every earlier path, so the first problem
// found is the one reported. With n outputs this takes n(n-1)/2 comparisons.
bool checkOutputs(const std::vector<std::pair<std::string, std::string>>& outputs, std::string& error) {
    for (std::size_t k = 0; k < outputs.size(); ++k) {
        const auto& [option, path] = outputs[k];
        if (path.empty()) continue;
        std::string why;
        if (!files::nameFits(path, why) || !writable(path, why)) {
            error = "cannot write " + path + " (" + option + "): " + why;
            return false;
        }
        for (std::size_t j = 0; j < k; ++j)
            if (!outputs[j].second.empty() && sameFile(outputs[j].second, path)) {
                error = outputs[j].first + " and " + option + " name the same file " + path;
                return false;
            }
    }
    return true;
}


namespace {
Provenance& current() {
    // The first call fills the name and starts the clock, so elapsed time runs from the first use
    // until startRun resets it.
    static Provenance p = [] {
        Provenance q;
        q.program = programName();
        q.started = std::chrono::steady_clock::now();
        return q;
    }();
    return p;
}
}  // namespace

std::string programName() { return std::string("zoo2d3 ") + ZOO_VERSION; }

std::string shellQuoted(const std::string& arg) {
    static const std::string safe =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-./=:,+@%";
    // An empty argument is always quoted, giving ''. Inside quotes, a quote mark becomes '\'' :
    // "it's" gives 'it'\''s'. A newline is shown as \x0a.
    if (!arg.empty() && arg.find_first_not_of(safe) == std::string::npos) return arg;
    std::string out = "'";
    for (const char c : arg) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '\'') out += "'\\''";
        else if (u < 0x20 || u == 0x7f) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", u);
            out += buf;
        } else out += c;
    }
    return out + "'";
}

void startRun(const std::vector<std::string>& argv) {
    Provenance& p = current();
    p.started = std::chrono::steady_clock::now();
    p.command.clear();
    for (std::size_t k = 0; k < argv.size(); ++k) {
        std::string a = argv[k];
        if (k == 0) a = "zoo2d3-cli";  // the name, not where it was installed
        p.command += (k ? " " : "") + shellQuoted(a);
    }
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &utc);
    p.date = buf;
    // Two 32-bit draws and the clock count are mixed into 64 bits, printed as 16 hex digits with
    // leading zeros.
    std::random_device device;
    const std::uint64_t id = (static_cast<std::uint64_t>(device()) << 32) ^ device() ^
                             static_cast<std::uint64_t>(p.started.time_since_epoch().count());
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(id));
    p.run = hex;
}

const Provenance& provenance() { return current(); }

double elapsedSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - current().started).count();
}

namespace {
std::string dumped(const nlohmann::ordered_json& v) {
    return v.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}
}  // namespace

// Nested objects and arrays are built by recursion with ", " and ": " as separators. ordered_json
// keeps the keys in insertion order.
std::string jsonLine(const nlohmann::ordered_json& v) {
    if (v.is_object()) {
        std::string out = "{";
        bool first = true;
        for (const auto& [key, value] : v.items()) {
            out += (first ? "" : ", ") + dumped(key) + ": " + jsonLine(value);
            first = false;
        }
        return out + "}";
    }
    if (v.is_array()) {
        std::string out = "[";
        for (std::size_t k = 0; k < v.size(); ++k) out += (k ? ", " : "") + jsonLine(v[k]);
        return out + "]";
    }
    return dumped(v);
}

void addProvenance(nlohmann::ordered_json& o) {
    const Provenance& p = provenance();
    o["program"] = p.program;
    o["command"] = p.command;
    o["date"] = p.date;
    // Rounded to milliseconds: 3.14159 s gives 3.142.
    o["elapsedSeconds"] = std::round(elapsedSeconds() * 1000) / 1000;
    o["run"] = p.run;
}

std::string provenanceText() {
    const Provenance& p = provenance();
    char elapsed[32];
    std::snprintf(elapsed, sizeof elapsed, "%.3f", elapsedSeconds());
    return "program      " + p.program + "\ncommand      " + p.command + "\nrun          " + p.run + ", started " +
           p.date + ", " + elapsed + " s\n";
}

std::string provenanceCaption(const std::string& what) {
    const Provenance& p = provenance();
    char elapsed[32];
    std::snprintf(elapsed, sizeof elapsed, "%.1f", elapsedSeconds());
    return what + "\n" + p.program + ", " + p.date + ", " + elapsed + " s, run " + p.run + "\n" + p.command;
}

bool lockForWriting(int fd, const std::string& path, const std::string& who, std::string& error) {
    // LOCK_NB fails at once instead of waiting. EWOULDBLOCK means another process holds the lock.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
    error = errno == EWOULDBLOCK ? "another " + who + " is writing " + path + ": give each " + who + " its own file"
                                 : "cannot lock " + path + ": " + std::strerror(errno);
    return false;
}

bool FileLock::take(const std::string& path, const std::string& who, std::string& error) {
    path_ = path;
    // Whether the file existed is recorded before open creates it, so the destructor removes only
    // a file this lock made.
    made_ = ::access(path.c_str(), F_OK) != 0;
    fd_ = files::openFile(path, O_WRONLY | O_CREAT, error);
    return fd_ >= 0 && lockForWriting(fd_, path, who, error);
}

// Only a regular, empty file that take created is unlinked. Closing the descriptor releases the
// flock.
FileLock::~FileLock() {
    if (fd_ < 0) return;
    struct stat st {};
    if (made_ && ::stat(path_.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0) ::unlink(path_.c_str());
    ::close(fd_);
}

}  // namespace cli
