#pragma once
// A temporary working directory with a "CA" folder holding the five square
// files (empty), entered for the lifetime of the object. The program never
// creates files, so tests that write must start from existing ones.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace testing_support {

class WorkDir {
public:
    explicit WorkDir(bool withFiles = true) {
        previous_ = std::filesystem::current_path();
        std::string tmpl = (std::filesystem::temp_directory_path() / "zoo2d3-test-XXXXXX").string();
        std::vector<char> buf(tmpl.begin(), tmpl.end());
        buf.push_back('\0');
        if (!mkdtemp(buf.data())) std::abort();
        path_ = buf.data();
        std::filesystem::create_directory(path_ / "CA");
        if (withFiles)
            for (const char* name : {"ca.dat", "ca2.dat", "ca3.dat", "ca4.dat", "ca5.dat"})
                std::ofstream(path_ / "CA" / name, std::ios::binary);
        std::filesystem::current_path(path_);
    }
    ~WorkDir() {
        std::error_code ec;
        std::filesystem::current_path(previous_, ec);
        std::filesystem::remove_all(path_, ec);
    }
    WorkDir(const WorkDir&) = delete;
    WorkDir& operator=(const WorkDir&) = delete;

    const std::filesystem::path& path() const { return path_; }

    static std::vector<unsigned char> read(const std::string& name) {
        std::ifstream in(name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static void write(const std::string& name, const std::vector<unsigned char>& bytes) {
        std::ofstream out(name, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

private:
    std::filesystem::path previous_, path_;
};

// The generator of the program written out independently: s = s * 22695477 + 1,
// result bits 16..30.
struct Lcg {
    std::uint32_t s;
    int next() {
        s = s * 22695477u + 1u;
        return static_cast<int>((s >> 16) & 0x7FFF);
    }
};

// A generator state whose next draw is `draw` (the multiplier is odd, so the
// step can be undone).
inline std::uint32_t stateBefore(int draw) {
    const std::uint32_t a = 22695477u;
    std::uint32_t inv = a;  // Newton: inv = inv * (2 - a * inv), doubling the correct bits
    for (int k = 0; k < 5; ++k) inv *= 2u - a * inv;
    const std::uint32_t after = static_cast<std::uint32_t>(draw) << 16;
    return (after - 1u) * inv;
}

}  // namespace testing_support
