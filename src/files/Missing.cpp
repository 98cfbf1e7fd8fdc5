/*
 * Builds the sentences shown when a file cannot be created, opened or written. Each of the three
 * functions passes its text through withNote, which adds ": " and the missing-directory note only
 * when missingDirectoryNote finds the parent directory absent.
 */
#include "files/Missing.h"

#include <filesystem>
#include <system_error>

namespace files {

namespace {

std::string withNote(const std::string& text, const std::string& path) {
    const std::string note = missingDirectoryNote(path);
    return note.empty() ? text : text + ": " + note;
}

}  // namespace

std::string missingDirectoryNote(const std::string& path) {
    const std::filesystem::path dir = std::filesystem::path(path).parent_path();
    std::error_code ec;
    // An error from is_directory leaves it false, so a directory that cannot be checked also gets
    // the note. A path with no directory part never gets it.
    if (dir.empty() || std::filesystem::is_directory(dir, ec)) return {};
    return "make the directory \"" + dir.generic_string() + "\" first (the program never creates it)";
}

std::string cannotCreate(const std::string& path) { return withNote("Cannot create " + path, path); }
std::string cannotOpen(const std::string& path) { return withNote("Cannot open " + path, path); }
std::string cannotWrite(const std::string& path) { return withNote("Cannot write " + path, path); }

}  // namespace files
