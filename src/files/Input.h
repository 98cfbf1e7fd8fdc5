#pragma once
// Opening the files a user hands the program: never waiting on a FIFO or a
// device, never reading a directory, never more than the format can hold.
// Every reader of such a file goes through here, each with the bound its
// format gives (a constant beside the reader).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace files {

// open(2) with `flags` (O_CREAT makes the file 0666 less the umask) that does
// not wait for the other end of a FIFO; the descriptor is blocking again
// (with O_APPEND if asked) once open. -1 with a message for a directory or
// when it cannot be opened.
int openFile(const std::string& path, int flags, std::string& error);

// The whole of a regular file through its descriptor, refused (with a
// message) when it is no regular file or holds more than `limit` bytes. The
// size is checked before anything is read, and the bytes are read in pieces.
bool readRegular(int fd, const std::string& path, std::size_t limit, std::string& bytes, std::string& error);

// The same by name; something that is no regular file is refused before it
// is opened, so a device is never opened at all.
bool readRegularFile(const std::string& path, std::size_t limit, std::string& bytes, std::string& error);

// The readers of the windows' commands: the same refusals, told as the status
// bar tells them. "Cannot open PATH" when the file is missing (with the note
// of a missing directory); otherwise "Cannot read PATH: " and why: "it is a
// directory", "not a regular file", "larger than such a file can be (N
// bytes)" or the system's reason.
// Missing: no such file; Unreadable: the system refused it (no permission, a
// read error); Refused: a directory, no regular file, or too large.
enum class Loaded { Ok, Missing, Unreadable, Refused };
Loaded loadFile(const std::string& path, std::size_t limit, std::vector<std::uint8_t>& bytes, std::string& problem);
// At most the first `head` bytes of a regular file: formats whose reader
// takes a fixed head and leaves any longer tail (an older, longer file) unread.
Loaded loadHead(const std::string& path, std::size_t head, std::vector<std::uint8_t>& bytes, std::string& problem);

}  // namespace files
