// The monkey: seeded random clicks, typed values, radio choices, mouse events
// and clock runs over every control of every window, hidden ones included,
// driven through the script runner as a user's script would drive them.
//
// Each seed's actions are one script, run in a child process inside a scratch
// directory, with a wall-clock guard. The run passes when the child returns
// normally: no crash, no sanitizer report (the sanitizer builds abort), no hang.
// On a failure the test prints the seed and the shortest action list it could
// find that still fails, as a script to replay with `zoo2d3-cli script`.
//
//   ZOO_MONKEY_SEEDS=N     seeds 1 .. N (default 8)
//   ZOO_MONKEY_ACTIONS=N   actions per seed (default 1500: with every experiment's
//                          files present an action does more than it did in
//                          an empty directory, and the run keeps its length)
//   ZOO_MONKEY_SEED=S      only seed S
//   ZOO_MONKEY_GUARD_S=N   the wall-clock guard of one seed's run, in s
//   ZOO_MONKEY_DUMP=DIR    also write each seed's script to DIR
//   ZOO_MONKEY_STEPS_PER_TICK=N  steps per virtual millisecond of a run that
//                          is not shown (default 2000; the handlers are what
//                          is tried, not long runs, and the sanitizer builds
//                          are slow)
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli/Script.h"
#include "files/Frames.h"
#include "files/ResultFiles.h"
#include "files/RuleFile.h"

namespace {

namespace fs = std::filesystem;

struct Component {
    std::string name, kind;
    int items = 0;  // radio groups: the number of items
};

// What `zoo2d3-cli script --list` prints, read back.
std::vector<Component> components() {
    std::ostringstream listing;
    if (!cli::listComponents("", listing)) return {};
    std::vector<Component> all;
    std::istringstream in(listing.str());
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        Component c;
        std::getline(fields, c.name, '\t');
        std::getline(fields, c.kind, '\t');
        if (c.kind == "Timer" || c.kind == "Label" || c.kind == "GroupBox" || c.kind == "StatusBar" ||
            c.kind == "Control")
            continue;
        all.push_back(c);
    }
    // The number of items of each radio group, from the check's refusal of
    // an index beyond them ("takes an item index -1 .. LAST").
    for (Component& c : all) {
        if (c.kind != "RadioGroup") continue;
        std::istringstream s("set " + c.name + " 100000\n");
        std::ostringstream err;
        cli::checkScript(s, err);
        const std::string text = err.str();
        const std::size_t at = text.find("-1 .. ");
        if (at != std::string::npos) c.items = std::atoi(text.c_str() + at + 6) + 1;
    }
    return all;
}

std::string quoted(const std::string& s) { return '"' + s + '"'; }

// One seed's actions, as script lines.
std::vector<std::string> actions(const std::vector<Component>& all, std::uint32_t seed, int count) {
    std::mt19937 g(seed);
    const auto pick = [&g](int n) { return static_cast<int>(g() % static_cast<std::uint32_t>(n)); };
    static const std::vector<std::string> typed = {
        "", "abc", "-5", "0", "1", "2", "7", "11", "64", "65", "-1", "2147483647", "2147483648",
        "-2147483649", "99999999999999999999", "1e400", "3.5", " 8", "0x10", std::string(300, '9'),
        std::string(300, 'z'), "-0", "+3", "../victim", "sub/../../victim"};
    static const std::set<std::string> heavy = {"Button75", "WriteaRIVE1", "Button77", "ReadaREVE1"};
    int heavyLeft = 2;
    std::vector<std::string> lines;
    lines.reserve(static_cast<std::size_t>(count));
    const std::vector<std::string> forms = [&] {
        std::set<std::string> f{"Form1"};
        for (const Component& c : all)
            if (c.kind == "Form") f.insert(c.name);
        return std::vector<std::string>(f.begin(), f.end());
    }();
    while (static_cast<int>(lines.size()) < count) {
        const int what = pick(100);
        if (what < 12) {
            // Virtual time per action: a run that never ends takes a whole
            // tick of steps per millisecond headless, so runs stay short.
            const int ms = pick(8) == 0 ? 100 + pick(900) : pick(100);
            lines.push_back("run " + std::to_string(ms));
            continue;
        }
        if (what < 20) {
            const std::string& f = forms[static_cast<std::size_t>(pick(static_cast<int>(forms.size())))];
            static const char* acts[] = {"down", "move", "up"};
            static const char* buttons[] = {"left", "right", "middle"};
            const int x = pick(8) == 0 ? pick(200000) - 100000 : pick(1400);
            const int y = pick(8) == 0 ? pick(200000) - 100000 : pick(900);
            std::string line = "mouse " + f + " " + acts[pick(3)] + " " + std::to_string(x) + " " +
                               std::to_string(y) + " " + buttons[pick(3)];
            if (pick(4) == 0) line += " shift";
            lines.push_back(line);
            continue;
        }
        if (what < 23) {
            // Also a FIFO and a device as the file a dialog hands over.
            static const char* answers[] = {"ok", "cancel", "yes", "no", "monkey.dat", "CA/monkey.dat",
                                            "fifo.dat", "zero.dat"};
            lines.push_back(std::string("answer ") + answers[pick(8)]);
            continue;
        }
        const Component& c = all[static_cast<std::size_t>(pick(static_cast<int>(all.size())))];
        // The river planes are 39 MB a write or read: a few per seed try them,
        // more would only make the run slow.
        if (heavy.count(c.name) && heavyLeft-- <= 0) continue;
        if (c.kind == "Form") {
            lines.push_back("mouse " + c.name + " down " + std::to_string(pick(600)) + " " + std::to_string(pick(400)));
        } else if (c.kind == "Button" || c.kind == "MenuItem") {
            lines.push_back("click " + c.name);
        } else if (c.kind == "CheckBox") {
            lines.push_back(pick(2) ? "click " + c.name : "set " + c.name + " " + std::to_string(pick(2)));
        } else if (c.kind == "RadioGroup") {
            if (c.items > 0) lines.push_back("set " + c.name + " " + std::to_string(pick(c.items + 1) - 1));
        } else if (c.kind == "UpDown") {
            const int v = pick(6) == 0 ? static_cast<int>(g()) : pick(200) - 100;
            lines.push_back("set " + c.name + " " + std::to_string(v));
        } else if (c.kind == "Edit") {
            const std::string v =
                pick(3) == 0 ? std::to_string(pick(100)) : typed[static_cast<std::size_t>(pick(static_cast<int>(typed.size())))];
            lines.push_back("set " + c.name + " " + quoted(v));
        } else if (c.kind == "Memo") {
            lines.push_back("set " + c.name + " " + quoted(pick(2) ? "" : "1\\n2\\nabc"));
        }
    }
    return lines;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& l : lines) s += l + '\n';
    return s;
}

// Bytes of a file, made here: nothing is taken from anywhere else.
void put(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

std::string bmp(int width, int height, std::uint8_t fill) {
    const std::vector<std::uint8_t> head = files::makeBmpHeader(width, height);
    std::string b(head.begin(), head.end());
    b.append(static_cast<std::size_t>(files::bmpStride(width)) * static_cast<std::size_t>(height), static_cast<char>(fill));
    return b;
}

// A FIFO nobody writes and a link to /dev/zero: a reader that waits on the
// one or reads the other whole hangs the seed's run.
void putFifo(const fs::path& file) {
    std::error_code ec;
    fs::remove(file, ec);
    if (::mkfifo(file.c_str(), 0600) != 0) std::abort();
}
void putDevice(const fs::path& file) {
    std::error_code ec;
    fs::remove(file, ec);
    fs::create_symlink("/dev/zero", file);
}

// Every folder the experiments read and write, each holding an example of
// every file they read, so that the monkey reaches the sweep, the count
// tables, the river planes, the series, the pictures, the video frames and
// the rule files, not only the square files. With `hostile`, some of the
// files a user hands the program are a FIFO or a device instead.
void makeExperimentFiles(const fs::path& work, bool hostile) {
    for (const char* dir : {"CA", "data", "dataN", "aT1d", "obr", "LOG", "8r50", "video", "video1_0", "video1_1",
                            "video1_2", "videoDD3", "IMPROVE", "examp", "MA"})
        fs::create_directories(work / dir);
    std::string square(68, '\0');
    square[0] = 9;  // a ring of 9 cells: C, B and A in turn
    for (int k = 0; k < 64; ++k) square[4 + static_cast<std::size_t>(k)] = static_cast<char>(k % 3);
    for (const char* name : {"ca.dat", "ca2.dat", "ca3.dat", "ca4.dat", "ca5.dat"}) put(work / "CA" / name, square);
    for (const char* name : {"ca31.dat", "ca71.dat", "ca70.dat", "ca70_2.dat", "ca70_3.dat", "ca70_4.dat",
                             "ca70_5.dat", "ca70x.dat", "ca_1d.dat", "caD1X.dat", "c5a_923.dat", "c5a_10000.dat",
                             "c_1ax.dat", "c_1cx.dat", "c_1kx.dat", "ca_REG5.dat", "cawri.dat", "caPAR.dat"})
        put(work / "CA" / name, "\1");
    put(work / "obr" / "e0.dat", "\1");
    const std::string series = "0 4 1\n1 6 2\n2 9 3\n3 0 4\n";
    put(work / "data" / "UU_XX.dat", series);
    put(work / "data" / "OU_XX.dat", series);
    put(work / "data" / "1_1.BMP", bmp(512, 512, 0).replace(54 + 3 * 600, 3 * 40, 3 * 40, '\xff'));
    put(work / "data" / "dxx.dat", std::string(560, '\0'));
    put(work / "data" / "filedem24.bmp", bmp(files::kStripWidth, 8, 40));
    put(work / files::templateFileName(512, 512), bmp(512, 512, 0));
    for (const char* name : {"aBLx0.dat", "aBLy0.dat", "aLIx0.dat", "aLIy0.dat"})
        put(work / "aT1d" / name, std::string(files::kNakBytes, '\1'));
    std::string points;
    for (int k = 0; k < 50 * 17; ++k) points += std::to_string(k % 17 == 0 ? 2 + k / 17 % 60 : k % 7) + ' ';
    put(work / "8r50" / "8r.dat", points);
    std::string rule(files::kRuleBytes, '\0');
    for (std::size_t k = 0; k < rule.size(); ++k) rule[k] = static_cast<char>(k % 3);
    put(work / "IMPROVE" / "imp000.dat", rule);
    put(work / "examp" / "Exr.dat", rule);
    put(work / "MA" / "mafin.dat", std::string(64 * 64, '\0'));
    putFifo(work / "fifo.dat");
    putDevice(work / "zero.dat");
    if (!hostile) return;
    for (const char* name : {"data/OU_XX.dat", "aT1d/aLIy0.dat", "CA/ca_REG5.dat", "examp/Exr.dat", "CA/ca4.dat",
                             "8r50/8r.dat", "data/dxx.dat", "video1_1/file0000.bmp"})
        putFifo(work / name);
    for (const char* name : {"data/UU_XX.dat", "aT1d/aRIVE.dat", "MA/mafin.dat", "obr/e0.dat", "data/1_1.BMP",
                             "IMPROVE/imp000.dat", "CA/caPAR.dat", "data/filedem24.bmp"})
        putDevice(work / name);
}

struct Scratch {
    fs::path outer, work;
    explicit Scratch(bool hostile) {
        std::string tmpl = (fs::temp_directory_path() / "zoo2d3-monkey-XXXXXX").string();
        std::vector<char> buf(tmpl.begin(), tmpl.end());
        buf.push_back('\0');
        if (!mkdtemp(buf.data())) std::abort();
        outer = buf.data();
        work = outer / "work";
        makeExperimentFiles(work, hostile);
    }
    ~Scratch() {
        std::error_code ec;
        fs::remove_all(outer, ec);
    }
};

enum class Result { Passed, Crashed, Hung };

// Runs the script in a child process in `dir`; `seconds` is the wall-clock guard.
long long stepsPerTick = 2000;

Result runChild(const std::string& script, const fs::path& dir, unsigned seconds, std::string* how = nullptr) {
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        alarm(seconds);
        if (chdir(dir.c_str()) != 0) _exit(125);
        std::istringstream in(script);
        std::ostringstream out, err;
        cli::ScriptOptions options;
        options.stepsPerTick = stepsPerTick;
        options.exactMaxStarts = 20000;  // the exact test's handlers, not its long runs
        const int status = cli::runScript(in, out, err, nullptr, options);
        _exit(status == 0 ? 0 : 100 + status);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return Result::Passed;
    if (how) {
        if (WIFSIGNALED(status)) *how = "signal " + std::to_string(WTERMSIG(status));
        else *how = "exit status " + std::to_string(WEXITSTATUS(status));
    }
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM) return Result::Hung;
    return Result::Crashed;
}

// The shortest list found that still fails the same way: halves, quarters, …
// removed while the failure stays, within a time budget.
std::vector<std::string> shrink(std::vector<std::string> lines, Result failure, const fs::path& dir,
                                unsigned seconds) {
    const auto start = std::chrono::steady_clock::now();
    const auto over = [&] { return std::chrono::steady_clock::now() - start > std::chrono::minutes(10); };
    for (std::size_t chunk = lines.size() / 2; chunk >= 1 && !over(); chunk /= 2) {
        for (std::size_t i = 0; i < lines.size() && !over();) {
            std::vector<std::string> candidate(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(i));
            if (i + chunk < lines.size())
                candidate.insert(candidate.end(), lines.begin() + static_cast<std::ptrdiff_t>(i + chunk), lines.end());
            if (!candidate.empty() && runChild(joined(candidate), dir, seconds) == failure) lines = candidate;
            else i += chunk;
        }
    }
    return lines;
}

int envInt(const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::atoi(v) : fallback;
}

std::set<std::string> entries(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
    return names;
}

TEST(Monkey, EveryControlTakesRandomActionsWithoutCrashOrHang) {
    const std::vector<Component> all = components();
    ASSERT_GT(all.size(), 100u);
    const int seeds = envInt("ZOO_MONKEY_SEEDS", 8);
    const int count = envInt("ZOO_MONKEY_ACTIONS", 1500);
    const int only = envInt("ZOO_MONKEY_SEED", 0);
    const unsigned guard = static_cast<unsigned>(envInt("ZOO_MONKEY_GUARD_S", 600));
    stepsPerTick = envInt("ZOO_MONKEY_STEPS_PER_TICK", 2000);
    long long total = 0;
    for (int seed = only ? only : 1; seed <= (only ? only : seeds); ++seed) {
        const std::vector<std::string> lines = actions(all, static_cast<std::uint32_t>(seed), count);
        const std::string script = joined(lines);
        if (const char* dump = std::getenv("ZOO_MONKEY_DUMP"))
            std::ofstream(fs::path(dump) / ("monkey-" + std::to_string(seed) + ".script")) << script;
        {
            std::istringstream in(script);
            std::ostringstream err;
            ASSERT_EQ(cli::checkScript(in, err), 0) << "seed " << seed << ": the monkey wrote lines the runner refuses\n"
                                                    << err.str();
        }
        Scratch scratch(seed % 2 == 0);  // every other seed among FIFOs and devices
        std::string how;
        const Result r = runChild(script, scratch.work, guard, &how);
        if (r != Result::Passed) {
            const std::vector<std::string> least = shrink(lines, r, scratch.work, guard);
            ADD_FAILURE() << "seed " << seed << (r == Result::Hung ? " hung" : " crashed") << " (" << how << ") in "
                          << count << " actions; the shortest failing script found (" << least.size()
                          << " lines; replay it with zoo2d3-cli script --steps-per-tick "
                          << stepsPerTick << " FILE in a directory made as makeExperimentFiles makes it, hostile for an even seed):\n"
                          << joined(least);
            continue;
        }
        EXPECT_EQ(entries(scratch.outer), std::set<std::string>{"work"})
            << "seed " << seed << " wrote beside its working directory";
        total += static_cast<long long>(lines.size());
    }
    std::printf("monkey: %lld actions over %d seeds\n", total, only ? 1 : seeds);
}

}  // namespace
