#pragma once
// Names a user types into a field (the series name of "KiyFile", which names
// "obr\NAME.dat" and "data\RO_NAME.dat") become paths: they stay in the
// working directory and its sub-directories.
#include <string>
#include <string_view>

namespace files {

// "" when the program path (a backslash or a slash separates directories)
// names a file in the working directory or below it; otherwise the sentence
// the status bar shows. Refused: an absolute path, a ".." component, a
// character 0 (it would cut the name short). The check reads the name only:
// a link the user put into the working directory is followed.
std::string nameRefusal(std::string_view programPath);

}  // namespace files
