#pragma once
// Opening the files a user hands the command line: never waiting on a FIFO or
// a device, never reading a directory, never more than the format can hold.
#include <cstddef>
#include <string>

namespace files {

// open(2) with `flags` (O_CREAT makes the file 0666 less the umask) that does
// not wait for the other end of a FIFO; the descriptor is blocking again
// (with O_APPEND if asked) once open. -1 with a message for a directory or
// when it cannot be opened.
int openFile(const std::string& path, int flags, std::string& error);

// The whole of a regular file through its descriptor, refused (with a
// message) when it is no regular file or holds more than `limit` bytes.
bool readRegular(int fd, const std::string& path, std::size_t limit, std::string& bytes, std::string& error);

// The same by name.
bool readRegularFile(const std::string& path, std::size_t limit, std::string& bytes, std::string& error);

}  // namespace files
