#pragma once
// What a command says about a file it could not create or open. The program
// never creates a directory: when the file's directory is missing, the text
// names that directory and says that the user makes it.
#include <string>

namespace files {

// `make the directory "dataN" first (the program never creates it)` when the
// directory of `path` does not exist; "" when it does or `path` has none.
std::string missingDirectoryNote(const std::string& path);
// "Cannot create dataN/9_cont.dat", with ": " and the note above when the
// directory is missing; likewise "Cannot open …" and "Cannot write …".
std::string cannotCreate(const std::string& path);
std::string cannotOpen(const std::string& path);
std::string cannotWrite(const std::string& path);

}  // namespace files
