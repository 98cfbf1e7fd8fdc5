#pragma once
// Names a user types into a field (the series name of "KiyFile", which names
// "obr\NAME.dat" and "data\RO_NAME.dat") become paths: they stay in the
// working directory and its sub-directories.
#include <string>
#include <string_view>

namespace files {

// "" when the name (or a program path: a backslash or a slash separates
// directories) stays in the working directory and its sub-directories, also
// below any relative directory the program puts in front of it; otherwise
// the sentence the status bar shows. Refused: an absolute path, a ".."
// component, a character 0 (it would cut the name short). The check reads
// the name only: a link the user put into the working directory is followed.
std::string nameRefusal(std::string_view name);

}  // namespace files
