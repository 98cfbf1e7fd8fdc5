#pragma once
// Replacing a file whole without ever leaving it half written: the new bytes
// go to a temporary file beside it, are flushed to the disk and renamed over
// it. When anything fails, the old file stays as it was and the temporary
// file is removed.
//
// The temporary file is "NAME.tmp-zoo2d3-K" (K = 0 .. 7, the first one free),
// its NAME cut short (with a hash of the whole name) where the directory's
// limit on a name would not leave room. A writer killed while writing leaves
// it behind: the next write of NAME removes it once it has not been written
// for kStaleMinutes, so a temporary another writer is filling stays.
#include <string>
#include <string_view>

namespace files {

constexpr int kStaleMinutes = 10;
constexpr int kTemporarySlots = 8;

// False (with the reason in `error` when given) when the file could not be
// replaced; the old file is then untouched. A link is followed: the file it
// names is replaced. Something that is no regular file (/dev/null) is
// written into as it is. A new file gets 0666 less the umask, a replaced
// one keeps its mode.
bool replaceFile(const std::string& path, std::string_view bytes, std::string* error = nullptr);

// A temporary file beside `path` (same directory, so that a rename is atomic),
// with the permissions `path` has or a new file would get. Its descriptor,
// open for reading and writing, or -1 with the reason in `error`.
int createBeside(const std::string& path, std::string& tempPath, std::string& error);

// Whether the last part of `path` is a name its directory can hold: false,
// with the reason, for a name longer than the file system allows, which no
// write could ever make. Checked before a command starts its work.
bool nameFits(const std::string& path, std::string& why);

// All bytes to a descriptor (retrying short writes); false on the first error.
bool writeAll(int fd, std::string_view bytes);

}  // namespace files
