#include "cli/Outputs.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "files/Replace.h"

namespace cli {

bool writable(const std::string& path, std::string& why) {
    namespace fs = std::filesystem;
    std::error_code ec;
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
    std::filesystem::path p = std::filesystem::weakly_canonical(std::filesystem::absolute(path, ec), ec);
    return ec ? std::filesystem::path(path) : p;
}
}  // namespace

bool sameFile(const std::string& a, const std::string& b) { return fileOf(a) == fileOf(b); }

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

}  // namespace cli
