#pragma once
// Replacing a file whole without ever leaving it half written: the new bytes
// go to a temporary file beside it, are flushed to the disk and renamed over
// it. When anything fails, the old file stays as it was and the temporary
// file is removed.
#include <string>
#include <string_view>

namespace files {

// False (with the reason in `error` when given) when the file could not be
// replaced; the old file is then untouched. A link is followed: the file it
// names is replaced. Something that is no regular file (/dev/null) is
// written into as it is.
bool replaceFile(const std::string& path, std::string_view bytes, std::string* error = nullptr);

// A temporary file beside `path` (same directory, so that a rename is atomic),
// with the permissions `path` has or a new file would get. Its descriptor,
// open for reading and writing, or -1 with the reason in `error`.
int createBeside(const std::string& path, std::string& tempPath, std::string& error);

// All bytes to a descriptor (retrying short writes); false on the first error.
bool writeAll(int fd, std::string_view bytes);

}  // namespace files
