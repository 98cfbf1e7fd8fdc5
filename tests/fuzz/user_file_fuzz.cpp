// Any bytes as a file a user hands the program, among the other things a
// name can stand for: a FIFO nobody writes, a device that never ends
// (/dev/zero), /dev/null, a directory, nothing. The first byte chooses the
// name and the reader, the next two the bound; the rest is the file's
// content. Only a regular file is ever read, never past its bound, and a
// reader returns at once whatever the name holds.
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "files/Frames.h"
#include "files/Input.h"
#include "files/PlaneFile.h"
#include "files/PointsFile.h"
#include "files/RuleFile.h"
#include "files/SquareFile.h"

namespace {

namespace fs = std::filesystem;

// The scratch directory, made once for the whole run. The names are given
// with its path: the fuzzer's own folders are relative to where it started.
const fs::path& scratch() {
    static const fs::path dir = [] {
        std::string tmpl = (fs::temp_directory_path() / "zoo2d3-fuzz-XXXXXX").string();
        std::vector<char> buf(tmpl.begin(), tmpl.end());
        buf.push_back('\0');
        if (!mkdtemp(buf.data())) std::abort();
        const fs::path d = buf.data();
        if (::mkfifo((d / "fifo").c_str(), 0600) != 0) std::abort();
        fs::create_symlink("/dev/zero", d / "zero");
        fs::create_symlink("/dev/null", d / "null");
        fs::create_directory(d / "dir");
        return d;
    }();
    return dir;
}

const char* const kNames[] = {"file", "fifo", "zero", "null", "dir", "none"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    const std::string base = kNames[data[0] % 6];
    const std::string name = (scratch() / base).string();
    const int reader = data[0] / 6 % 10;
    const std::size_t limit = static_cast<std::size_t>(data[1]) | static_cast<std::size_t>(data[2]) << 8;
    const std::string content(reinterpret_cast<const char*>(data) + 3, size - 3);
    std::ofstream(scratch() / "file", std::ios::binary | std::ios::trunc) << content;
    const bool regular = base == "file";

    std::vector<std::uint8_t> bytes;
    std::string problem, text;
    switch (reader) {
        case 0: {
            const files::Loaded l = files::loadFile(name, limit, bytes, problem);
            if ((l == files::Loaded::Ok) != (regular && content.size() <= limit)) __builtin_trap();
            if (l == files::Loaded::Ok && std::string(bytes.begin(), bytes.end()) != content) __builtin_trap();
            if (l != files::Loaded::Ok && problem.find(name) == std::string::npos) __builtin_trap();
            break;
        }
        case 1: {
            const files::Loaded l = files::loadHead(name, limit, bytes, problem);
            if ((l == files::Loaded::Ok) != regular) __builtin_trap();
            if (l == files::Loaded::Ok && std::string(bytes.begin(), bytes.end()) != content.substr(0, limit))
                __builtin_trap();
            break;
        }
        case 2: {
            const bool ok = files::readRegularFile(name, limit, text, problem);
            if (ok != (regular && content.size() <= limit) || (ok && text != content)) __builtin_trap();
            break;
        }
        case 3: {
            files::RuleTable rule{}, mask{};
            const files::ReadStatus s = files::readRule(name, rule, mask);
            if ((s == files::ReadStatus::Ok) != (regular && content.size() >= files::kRuleBytes)) __builtin_trap();
            break;
        }
        case 4: {
            std::array<std::uint8_t, model::kSquarePlane> plane{};
            const int n = 1 + data[1] % model::kCells;
            const files::ReadStatus s = files::readMask(name, n, n, plane);
            if ((s == files::ReadStatus::Ok) != (regular && content.size() >= std::size_t(2 * n - 1))) __builtin_trap();
            break;
        }
        case 5: {
            const files::PlaneRead r = files::readPlane(name);
            if (r.opened != regular || (r.value.has_value() != (regular && !content.empty()))) __builtin_trap();
            break;
        }
        case 6: {
            std::array<std::int16_t, files::kPointsPairs> cols{}, rows{};
            const files::PointsRead r = files::readPoints(name, data[1], cols, rows);
            if (!regular && r.pairsRead != 0) __builtin_trap();
            break;
        }
        case 7: {
            std::int32_t length = 5;
            model::Row row{};
            const files::SquareLoad r = files::readSquare(name, length, row);
            if (r.accepted && !regular) __builtin_trap();
            if (!r.accepted && (length != 5 || r.problem.find(name) == std::string::npos)) __builtin_trap();
            break;
        }
        case 8: {
            if (files::readBmp(name).has_value() && !regular) __builtin_trap();
            break;
        }
        default: {
            std::vector<std::uint8_t> head(files::kFrameHeadBytes);
            const files::TemplateUse use = files::loadTemplate(name, 352, 704, head);
            if (use == files::TemplateUse::Taken && !regular) __builtin_trap();
            if (files::openStrip(name).has_value() && !regular) __builtin_trap();
            break;
        }
    }
    return 0;
}
