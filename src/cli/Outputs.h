#pragma once
// The files a command will write, checked before it computes anything, and
// what every output says of the run that made it.
#include <chrono>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace cli {

// Whether a file can be written there: an existing file writable, or a
// writable directory to make it in. `why` says what stands in the way.
bool writable(const std::string& path, std::string& why);

// Whether two paths name one file, however they are spelt ("a", "./a", a link).
bool sameFile(const std::string& a, const std::string& b);

// Each (option, path) with a path: writable, and no two naming the same
// file. False with one line naming the option and the file otherwise.
bool checkOutputs(const std::vector<std::pair<std::string, std::string>>& outputs, std::string& error);


// Where every output of a run comes from: the program, the command line,
// when it started and how long it took, and an id that every file of one
// run carries, so that a trace and a picture can be told to belong together.
struct Provenance {
    std::string program;  // "zoo2d3 VERSION"
    std::string command;  // the command line, each argument shell-quoted where it needs to be
    std::string date;     // when the run started, UTC, ISO 8601
    std::string run;      // 16 hex digits, new for every run
    std::chrono::steady_clock::time_point started;
};

// Called once by main with the program's arguments.
void startRun(const std::vector<std::string>& argv);
const Provenance& provenance();
double elapsedSeconds();
// "zoo2d3 VERSION": the program as parts and outputs name it.
std::string programName();

// An argument as a shell reads it back: plain when it is made of safe
// characters, else in single quotes; a control byte shown as \xNN, so that
// a line stays one line.
std::string shellQuoted(const std::string& arg);

// A JSON value on one line in the layout of the program's outputs
// ({"key": value, ...}, [1, 2]); every key, string and number is dumped by
// the JSON library (invalid UTF-8 written as U+FFFD).
std::string jsonLine(const nlohmann::ordered_json& v);

// The provenance as JSON fields, appended to `o`, with the elapsed seconds.
void addProvenance(nlohmann::ordered_json& o);
// The provenance as the text lines of a result: "program", "command", "run".
std::string provenanceText();

// The caption of a picture: what was tested (`what`, one line), then the
// program, the date, the time taken and the run id, then the command line.
std::string provenanceCaption(const std::string& what);

// Takes the lock every command takes on a file it writes for a long time
// (a survey's lines, a part): false when another one holds it. `who` names
// the other writer in the message ("another survey is writing PATH").
bool lockForWriting(int fd, const std::string& path, const std::string& who, std::string& error);

// A file a command will replace once its work is done (a part, a shard),
// locked from before the work to the end of the command; a file made to
// hold the lock goes again when nothing was written to it.
class FileLock {
public:
    FileLock() = default;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    ~FileLock();
    bool take(const std::string& path, const std::string& who, std::string& error);

private:
    int fd_ = -1;
    bool made_ = false;
    std::string path_;
};

}  // namespace cli
