// zoo2d3-cli survey: the D Work test for every cell of the table of masks.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>

#include "cli/Commands.h"
#include "cli/DWork.h"
#include "cli/Outputs.h"
#include "cli/Parse.h"
#include "cli/Progress.h"
#include "cli/Survey.h"
#include "files/Input.h"
#include "files/Replace.h"
#include "view/MaskTable.h"
#include "windows/Headless.h"
#include "windows/SurveyCells.h"

#ifdef ZOO_SURVEY_PNG
#include <QGuiApplication>

#include "cli/QuietQt.h"
#include "qt/QtCanvas.h"
#endif

namespace cli {

namespace {

std::string v0(const std::string& path) { return "'" + path + "'"; }

int fail(const std::string& message) {
    std::fprintf(stderr, "zoo2d3-cli survey: %s\n", message.c_str());
    return 2;
}

// The options of the test's fields and seed, read by takeTestOption.
bool fieldOption(const std::string& a) {
    return a == "--length-base" || a == "--length-span" || a == "--b-span" || a == "--history-limit" || a == "--seed";
}

bool parseCell(const std::string& text, SurveyCell& cell) {
    const auto slash = text.find('/');
    if (slash == std::string::npos) return false;
    long long l = 0, r = 0;
    if (!parseIntIn(text.substr(0, slash), 0, 63, l) || !parseIntIn(text.substr(slash + 1), 0, 63, r)) return false;
    if (!view::MaskTable::valid(static_cast<int>(l), static_cast<int>(r))) return false;
    cell.left = static_cast<int>(l);
    cell.right = static_cast<int>(r);
    return true;
}

// Where a result line came from, for the messages about duplicates.
struct Origin {
    std::string path;
    int line = 0;
};

// A survey file is a few hundred bytes a cell: anything near this is not one.
constexpr std::size_t kMaxSurveyFile = std::size_t{64} << 20;

using files::openFile;

bool readWhole(int fd, const std::string& path, std::string& bytes, std::string& error) {
    return files::readRegular(fd, path, kMaxSurveyFile, bytes, error);
}

// A last line an interrupted survey left: the start of a line as the survey
// writes it, cut anywhere.
bool cutShort(const std::string& line) {
    static const std::string head = "{\"left\": ";
    const std::size_t n = std::min(line.size(), head.size());
    return line.compare(0, n, head, 0, n) == 0;
}

// The result lines of a file's bytes, each with its text. With `resuming`,
// a last line without its newline that does not parse was cut short by an
// interruption: it is not taken (`cut` is where it starts) when it begins as
// a survey line, and refused otherwise. A last line without its newline that
// parses whole is taken (`open`: the file needs a newline before more).
struct FileLines {
    std::vector<SurveyResult> results;
    std::vector<Origin> origins;
    std::vector<std::string> texts;
    std::size_t cut = std::string::npos;
    bool open = false;
};

bool parseResults(const std::string& path, const std::string& bytes, bool resuming, FileLines& out,
                  std::string& error) {
    const files::SurveyLines read =
        files::parseSurveyLines(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    if (read.badLine) {
        const bool last = bytes.find('\n', read.badStart) == std::string::npos;
        if (!(resuming && last && cutShort(bytes.substr(read.badStart)))) {
            error = path + ":" + std::to_string(read.badLine) + ": not a survey result line: " + read.why;
            return false;
        }
        out.cut = read.badStart;
    } else {
        out.open = read.lastOpen;
    }
    for (std::size_t k = 0; k < read.lines.size(); ++k) {
        out.results.push_back(withReference(read.lines[k]));
        out.origins.push_back({path, read.numbers[k]});
        out.texts.push_back(read.texts[k]);
    }
    return true;
}

bool readResults(const std::string& path, FileLines& out, std::string& error) {
    std::string bytes;
    return files::readRegularFile(path, kMaxSurveyFile, bytes, error) && parseResults(path, bytes, false, out, error);
}

// Takes the lock every survey takes on the file it writes (as dwork on its
// part); false when another one holds it.
bool lockForWriting(int fd, const std::string& path, std::string& error) {
    return cli::lockForWriting(fd, path, "survey", error);
}

// The fields and seed a line was played from, where it says (an exact line
// keeps its fields apart).
std::optional<std::pair<std::uint32_t, files::SurveyFields>> madeFrom(const SurveyResult& r) {
    if (r.made.version.empty()) return std::nullopt;
    const files::SurveyExact& e = r.exact;
    return std::pair(r.made.seed, e.exact ? files::SurveyFields{e.lengthBase, e.lengthSpan, e.bSpan, e.historyLimit}
                                          : r.made.fields);
}

// Two lines that both say what made them say the same: version, seed, fields.
bool madeAlike(const SurveyResult& a, const SurveyResult& b) {
    return a.made.version.empty() || b.made.version.empty() ||
           (a.made.version == b.made.version && madeFrom(a) == madeFrom(b));
}

// A cell given twice keeps one copy when both say the same; different results
// for one cell, or the same played by another version or from other fields
// or seed, are refused.
bool mergeDuplicates(std::vector<SurveyResult>& results, std::vector<Origin>& origins, std::string& error) {
    std::vector<SurveyResult> kept;
    std::vector<Origin> keptOrigins;
    for (std::size_t k = 0; k < results.size(); ++k) {
        const auto same = std::find_if(kept.begin(), kept.end(),
                                       [&](const SurveyResult& r) { return r.cell == results[k].cell; });
        if (same == kept.end()) {
            kept.push_back(results[k]);
            keptOrigins.push_back(origins[k]);
            continue;
        }
        const Origin& first = keptOrigins[static_cast<std::size_t>(same - kept.begin())];
        const std::string cell = std::to_string(results[k].cell.left) + "/" + std::to_string(results[k].cell.right);
        const std::string both = first.path + ":" + std::to_string(first.line) + " and " + origins[k].path + ":" +
                                 std::to_string(origins[k].line);
        if (!madeAlike(*same, results[k])) {
            error = "cell " + cell + " is given twice, played by another version or from other fields or seed (" +
                    both + ")";
            return false;
        }
        // The same result, whatever options each line records and however
        // long an exact test took.
        SurveyResult a = *same, b = results[k];
        a.made = b.made = {};
        for (SurveyResult* r : {&a, &b})
            for (files::ExactPlay* p : {&r->exact.full, &r->exact.full6, &r->exact.generator, &r->exact.generator6})
                p->seconds = 0;
        if (toJsonLine(a) == toJsonLine(b)) continue;
        error = "cell " + cell + " is given twice with different results (" + both + ")";
        return false;
    }
    results = std::move(kept);
    origins = std::move(keptOrigins);
    return true;
}

// The file the survey writes its lines to, locked while it does.
struct Output {
    int fd = -1;      // appended to
    int locked = -1;  // the file as it was opened (the same as fd unless it was rewritten)
    Output() = default;
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;
    ~Output() {
        if (fd >= 0) ::close(fd);
        if (locked >= 0 && locked != fd) ::close(locked);
    }
};

// --jsonl: the file emptied, once it is ours.
bool startFile(const std::string& path, Output& out, std::string& error) {
    out.fd = openFile(path, O_WRONLY | O_CREAT | O_APPEND, error);
    if (out.fd < 0 || !lockForWriting(out.fd, path, error)) return false;
    out.locked = out.fd;
    struct stat st {};
    if (::fstat(out.fd, &st) == 0 && S_ISREG(st.st_mode) && ::ftruncate(out.fd, 0) != 0) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

// The file rewritten with `kept` only, and locked before it takes the old
// one's place; `aside` gets `moved` appended first. On failure the file is
// as it was.
bool rewrite(const std::string& path, const std::string& kept, const std::string& aside, const std::string& moved,
             Output& out, std::string& error) {
    std::string temp;
    const int fd = files::createBeside(path, temp, error);
    if (fd < 0) return false;
    std::string why;
    bool ok = ::flock(fd, LOCK_EX | LOCK_NB) == 0 && files::writeAll(fd, kept) && ::fsync(fd) == 0;
    if (!ok) why = "cannot write " + temp + ": " + std::strerror(errno);
    if (ok) {
        const int side = ::open(aside.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
        ok = side >= 0 && files::writeAll(side, moved) && ::fsync(side) == 0;
        if (!ok) why = "cannot write " + aside + ": " + std::strerror(errno);
        if (side >= 0) ::close(side);
    }
    if (ok && std::rename(temp.c_str(), path.c_str()) != 0) {
        why = "cannot replace " + path + ": " + std::strerror(errno);
        ok = false;
    }
    if (!ok) {
        ::close(fd);
        ::unlink(temp.c_str());
        error = why + " (" + path + " is unchanged)";
        return false;
    }
    ::fcntl(fd, F_SETFL, O_APPEND);
    out.fd = fd;
    return true;
}

// --resume: the lines the file holds, checked whole before anything in it
// changes. The cells asked for whose line was made with these options (and
// by this version, from these fields and seed) are kept (`earlier`) and
// taken off `cells`; a line made otherwise is moved to FILE.replaced and
// its cell played again; a last line cut short is moved there too. Lines of
// cells not asked for stay as they are. A file that holds anything but
// survey lines is refused untouched.
bool resume(const std::string& path, std::vector<SurveyCell>& cells, long long trials, const SurveyMode& mode,
            Output& out, std::vector<SurveyResult>& earlier, std::string& error) {
    out.fd = out.locked = openFile(path, O_RDWR | O_CREAT | O_APPEND, error);
    if (out.fd < 0) return false;
    const std::string aside = path + ".replaced";
    std::string bytes;
    FileLines lines;
    if (!lockForWriting(out.fd, path, error) || !readWhole(out.fd, path, bytes, error) ||
        !parseResults(path, bytes, true, lines, error))
        return false;
    const auto asked = [&](const SurveyCell& c) { return std::find(cells.begin(), cells.end(), c) != cells.end(); };
    FileLines kept;
    std::string keptText, replacedText;
    for (std::size_t k = 0; k < lines.results.size(); ++k) {
        const SurveyResult& r = lines.results[k];
        if (asked(r.cell) && !madeWith(r, trials, mode)) {
            replacedText += lines.texts[k] + "\n";
            continue;
        }
        kept.results.push_back(r);
        kept.origins.push_back(lines.origins[k]);
        keptText += lines.texts[k] + "\n";
    }
    const std::size_t replayed = lines.results.size() - kept.results.size();
    const bool cut = lines.cut != std::string::npos;
    if (!mergeDuplicates(kept.results, kept.origins, error)) return false;
    if (replayed > 0 || cut) {
        // Nothing is dropped without being kept beside the file.
        if (cut) replacedText += bytes.substr(lines.cut) + "\n";
        if (!rewrite(path, keptText, aside, replacedText, out, error)) return false;
    } else if (lines.open && !files::writeAll(out.fd, "\n")) {
        // A whole last line without its newline: the next line goes after it.
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    std::vector<SurveyCell> left;
    for (const SurveyCell& c : cells)
        if (std::none_of(kept.results.begin(), kept.results.end(), [&](const SurveyResult& r) { return r.cell == c; }))
            left.push_back(c);
    // The table shows the cells asked for: lines of other cells stay in the file only.
    earlier = std::move(kept.results);
    std::erase_if(earlier, [&](const SurveyResult& r) { return !asked(r.cell); });
    cells = left;
    // A file that held no line (a fresh task's) is started without a word.
    if (lines.results.empty() && !cut) return true;
    std::string said = "resuming " + path + ": " + std::to_string(earlier.size()) + " cells kept, " +
                       std::to_string(replayed) + " played again (made with other options, fields or seed, or by "
                       "another version";
    if (replayed > 0) said += "; their lines are moved to " + aside;
    said += ")";
    if (cut) said += ", a last line cut short moved to " + aside;
    std::fprintf(stderr, "zoo2d3-cli survey: %s; %zu cells to play\n", said.c_str(), left.size());
    return true;
}

bool writePng(const std::string& path, const std::vector<SurveyResult>& results) {
#ifdef ZOO_SURVEY_PNG
    const PictureApp app;
    qt::QtCanvas canvas(view::kTablePictureWidth, view::kTablePictureHeight, ui::kWhite);
    const view::MaskTable table = computedTable(results);
    view::SurveyMarks marks;
    marks.fresh = view::newValues(table);
    for (const SurveyResult& r : results) {
        if (r.exact.exact) {
            marks.exact.set(r.cell.left, r.cell.right, true);
            marks.anyExact = true;
            // The generator's cycle alone gives another value.
            if (r.exact.brokenGenerator != r.broken || r.exact.cGenerator != r.c)
                marks.cycleDiffers.set(r.cell.left, r.cell.right, true);
        }
        if (r.compare == Compare::Differs) marks.differs.set(r.cell.left, r.cell.right, true);
        if (r.growing) marks.growing.set(r.cell.left, r.cell.right, true);
        if (r.settling && !r.settled) marks.unsettled.set(r.cell.left, r.cell.right, true);
        if (cappedBeforeQuiet(r)) marks.capped.set(r.cell.left, r.cell.right, true);
        marks.untilQuiet = marks.untilQuiet || r.made.untilQuiet > 0;
        if (r.rule6) marks.twoReadings.push_back(windows::measuredCell(r));
    }
    view::drawSurveyTable(canvas, table, marks);
    return canvas.savePng(path);
#else
    (void)path;
    (void)results;
    return false;
#endif
}

// An argument as a shell would need it typed.
std::string quoted(const std::string& a) {
    if (!a.empty() && a.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_./=,:+-@%") ==
                          std::string::npos)
        return a;
    std::string q = "'";
    for (char c : a) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// What the lines were played by and from: each version, seed and set of
// fields with how many lines have it.
std::string linesMadeText(const std::vector<SurveyResult>& results) {
    std::vector<std::pair<std::string, int>> kinds;
    for (const SurveyResult& r : results) {
        std::string kind;
        if (r.made.version.empty()) {
            kind = "of an unknown version (written before lines recorded it)";
        } else {
            const files::SurveyFields f = r.exact.exact ? files::SurveyFields{r.exact.lengthBase, r.exact.lengthSpan,
                                                                               r.exact.bSpan, r.exact.historyLimit}
                                                        : r.made.fields;
            kind = "of version " + r.made.version + ", N0 " + std::to_string(f.lengthBase) + ", dN0 " +
                   std::to_string(f.lengthSpan) + ", NB " + std::to_string(f.bSpan) + ", C= " +
                   std::to_string(f.historyLimit) + ", seed " + std::to_string(r.made.seed);
        }
        const auto it = std::find_if(kinds.begin(), kinds.end(), [&](const auto& k) { return k.first == kind; });
        if (it == kinds.end()) kinds.emplace_back(kind, 1);
        else ++it->second;
    }
    std::string s;
    for (const auto& [kind, n] : kinds) s += (s.empty() ? "" : "; ") + std::to_string(n) + " " + kind;
    return s.empty() ? "no lines" : s;
}

// The last line of the text: the program, the date, how long it took, the
// command, and what the lines were made from.
std::string madeText(const std::vector<std::string>& args, const std::vector<SurveyResult>& results,
                     std::chrono::steady_clock::time_point started) {
    const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char date[32];
    std::strftime(date, sizeof date, "%Y-%m-%d %H:%M:%S UTC", &utc);
    std::string command = "zoo2d3-cli survey";
    for (const std::string& a : args) command += " " + quoted(a);
    char took[32];
    std::snprintf(took, sizeof took, "%.1f s", secs);
    return std::string("Made by zoo2d3-cli ") + programVersion() + " on " + date + " in " + took + ": " + command +
           ". Lines: " + linesMadeText(results) + ".";
}

}  // namespace

const char* surveyHelp() {
    return "usage: zoo2d3-cli survey [OPTION...]\n"
           "The D Work test with \"Do from mask\" for every cell of the table of masks (left code =\n"
           "column, right code = row, odd codes 1..39, left >= right), compared with the reference.\n"
           "Prints the table as Markdown and a summary line.\n"
           "\n"
           "  --trials N           trials per cell, at least 1 (default 20000)\n"
           "  --jobs N             worker threads, at most as many as memory holds; no more than\n"
           "                       cells or cores are started (default: all cores)\n"
           "  --cells L/R,...      only these cells (default: all 210)\n"
           "  --shard K/N          every N-th cell from the K-th, 1 <= K <= N (default 1/1)\n"
           "  --jsonl FILE         write one JSON line per cell, each as soon as the cell is done\n"
           "  --resume FILE        skip the cells FILE already holds and append the others to it\n"
           "                       (a missing FILE starts it); the table shows both. A line made with\n"
           "                       other options, fields or seed, or by another version, is played again\n"
           "                       and kept in FILE.replaced\n"
           "  --png FILE.png       draw the table like the reference table (needs a build with Qt)\n"
           "  --from FILE...       render JSON lines of earlier runs without computing; a cell given\n"
           "                       twice must have the same result\n"
           "  --until-settled      each cell plays until settled, up to --max-trials (default 1000000)\n"
           "  --until-quiet F      each cell plays until its trials are at least F times the trial of\n"
           "                       its last new pattern, F 1..1000, up to --max-trials (default 1000000);\n"
           "                       not with --until-settled\n"
           "  --min-trials N       with --until-settled or --until-quiet: each cell plays at least N\n"
           "                       trials (default 200000)\n"
           "  --rule-distance-6    masks with distance 6 also with the rule reading it (default: off)\n"
           "  --length-base N, --length-span N, --b-span N, --history-limit N, --seed N\n"
           "                       the fields N0, dN0, NB, C= and the generator's seed of every cell, as\n"
           "                       dwork takes them (default: the window's; seed 1)\n"
           "  --progress SECONDS   a progress line this often when standard error is not a terminal\n"
           "                       (default 60; 0: none)\n"
           "  --exact              each cell's exact test instead of trials: every start the draws can\n"
           "                       produce, and every start of the generator's cycle (walked once, on all\n"
           "                       jobs), each played once; a line gives both counts (\"Cr\", \"CrGenerator\")\n"
           "                       with their starts and seconds, or the two starts that break the mask;\n"
           "                       not with --trials, --max-trials, --min-trials, --until-settled,\n"
           "                       --until-quiet or --from\n"
           "  -h, --help           print this help\n";
}

int surveyCommand(const std::vector<std::string>& given) {
    const auto started = std::chrono::steady_clock::now();
    const std::vector<std::string> args = splitOptionValues(given);
    static const std::vector<std::string> options = {
        "--trials", "--jobs", "--cells", "--shard", "--jsonl", "--png", "--resume", "--max-trials",
        "--min-trials", "--from", "--until-settled", "--until-quiet", "--rule-distance-6", "--exact", "--help",
        "--length-base", "--length-span", "--b-span", "--history-limit", "--seed", "--progress"};
    long long trials = 20000;
    long long jobs = static_cast<long long>(std::max(1u, std::thread::hardware_concurrency()));
    std::vector<SurveyCell> cells;
    bool cellsGiven = false;
    long long shardK = 1, shardN = 1;
    std::string jsonlPath, pngPath, resumePath;
    std::vector<std::string> fromFiles;
    SurveyMode mode;
    bool trialsGiven = false, maxGiven = false, minGiven = false;
    mode.minTrials = kDefaultMinTrials;
    long long progressInterval = static_cast<long long>(kDefaultProgressInterval);
    for (std::size_t k = 0; k < args.size(); ++k) {
        const std::string& a = args[k];
        if (a == "--help" || a == "-h") {
            std::fputs(surveyHelp(), stdout);
            return 0;
        }
        if (a == "--until-settled" || a == "--rule-distance-6" || a == "--exact") {
            (a == "--until-settled" ? mode.untilSettled : a == "--exact" ? mode.exact : mode.ruleDistance6) = true;
            continue;
        }
        if (a == "--from") {
            while (k + 1 < args.size() && args[k + 1].rfind("--", 0) != 0) fromFiles.push_back(args[++k]);
            if (fromFiles.empty()) return fail("--from needs at least one file");
            continue;
        }
        if (a.rfind("--", 0) != 0) return fail("unexpected argument '" + a + "'");
        // The test's fields and seed as dwork reads them; each cell gives the mask.
        if (fieldOption(a) && k + 1 < args.size()) {
            std::string error;
            if (takeTestOption(a, args[k + 1], mode.test, error)) {
                if (!error.empty()) return fail(error);
                ++k;
                continue;
            }
        }
        if (a != "--trials" && a != "--jobs" && a != "--cells" && a != "--shard" && a != "--jsonl" && a != "--png" &&
            a != "--resume" && a != "--max-trials" && a != "--min-trials" && a != "--until-quiet" && a != "--progress" &&
            !fieldOption(a))
            return fail("unknown option " + a + didYouMean(a, options));
        if (k + 1 >= args.size()) return fail("option " + a + " needs a value");
        const std::string& v = args[++k];
        if (a == "--progress") {
            if (!parseIntIn(v, 0, 86400, progressInterval))
                return fail("--progress needs a whole number of seconds from 0 to 86400, not '" + v + "'");
        } else if (a == "--until-quiet") {
            long long f = 0;
            if (!parseIntIn(v, 1, run::kMaxQuietFactor, f))
                return fail("--until-quiet needs a whole number from 1 to " + std::to_string(run::kMaxQuietFactor) +
                            ", not '" + v + "'");
            mode.untilQuiet = static_cast<int>(f);
        } else if (a == "--min-trials") {
            if (!parseIntIn(v, 0, 1'000'000'000'000LL, mode.minTrials))
                return fail("--min-trials needs a whole number from 0 to 1000000000000, not '" + v + "'");
            minGiven = true;
        } else if (a == "--trials" || a == "--jobs" || a == "--max-trials") {
            long long n = 0;
            const long long most = a == "--jobs" ? 4096 : 1'000'000'000'000LL;
            if (!parseIntIn(v, 1, most, n))
                return fail(a + " needs a whole number from 1 to " + std::to_string(most) + ", not '" + v + "'");
            std::string why;
            if (a == "--jobs" && !checkJobs("--jobs", n, why)) return fail(why);
            (a == "--jobs" ? jobs : trials) = n;
            (a == "--trials" ? trialsGiven : maxGiven) |= a != "--jobs";
        } else if (a == "--cells") {
            cellsGiven = true;
            std::stringstream ss(v);
            std::string item;
            while (std::getline(ss, item, ',')) {
                SurveyCell c;
                if (!parseCell(item, c))
                    return fail("'" + item + "' is not a cell LEFT/RIGHT of odd codes 1..39 with LEFT >= RIGHT");
                cells.push_back(c);
            }
        } else if (a == "--shard") {
            const auto slash = v.find('/');
            if (slash == std::string::npos || !parseIntIn(v.substr(0, slash), 1, INT_MAX, shardK) ||
                !parseIntIn(v.substr(slash + 1), 1, INT_MAX, shardN) || shardK > shardN)
                return fail("--shard needs K/N with 1 <= K <= N, not '" + v + "'");
        } else if (a == "--jsonl" || a == "--png") {
            if (v.empty()) return fail(a + " needs a file name");
            if (a == "--png" && (v.size() < 4 || v.substr(v.size() - 4) != ".png"))
                return fail("--png writes PNG pictures: give a file name ending in .png, not '" + v + "'");
            (a == "--jsonl" ? jsonlPath : pngPath) = v;
        } else if (a == "--resume") {
            if (v.empty()) return fail("--resume needs a file name");
            resumePath = v;
        } else {
            return fail("unknown option " + a);
        }
    }
    if (mode.exact) {
        // Every start is played once: nothing to count or stop.
        const char* given = trialsGiven ? "--trials" : maxGiven ? "--max-trials" : minGiven ? "--min-trials"
                            : mode.untilSettled ? "--until-settled" : mode.untilQuiet > 0 ? "--until-quiet" : nullptr;
        if (given)
            return fail(std::string("--exact plays every start once, with no trials and no stop rule: ") + given +
                        " does not go with it");
        if (!fromFiles.empty())
            return fail("--from renders the lines it reads, exact or not: give it without --exact");
    }
    if (mode.untilSettled && mode.untilQuiet > 0)
        return fail("--until-settled and --until-quiet are two stop rules: give one of them");
    {
        // The spread against the base, as dwork checks it (the mask is each cell's).
        DWorkOptions fields = mode.test;
        fields.left = 3;
        fields.right = 1;
        fields.points = 0;
        const std::string refusal = testOptionsRefusal(fields);
        if (!refusal.empty()) return fail(refusal);
        const bool fieldsGiven = fields.lengthBase || fields.lengthSpan || fields.bSpan || fields.historyLimit ||
                                 fields.seed != kProgramSeed;
        if (fieldsGiven && !fromFiles.empty())
            return fail("--from renders the lines it reads with their own fields: give the fields and --seed without it");
    }
    const bool stopRule = mode.untilSettled || mode.untilQuiet > 0;
    const std::string rule = mode.untilSettled ? "--until-settled" : "--until-quiet";
    if (stopRule && trialsGiven) return fail(rule + " plays up to --max-trials, not --trials");
    if (maxGiven && !stopRule) return fail("--max-trials goes with --until-settled or --until-quiet");
    if (minGiven && !stopRule) return fail("--min-trials goes with --until-settled or --until-quiet");
    if (stopRule && !maxGiven) trials = 1000000;
    if (!resumePath.empty()) {
        if (!fromFiles.empty()) return fail("--resume computes; --from only renders: give one of them");
        if (!jsonlPath.empty() && jsonlPath != resumePath)
            return fail("--resume appends to its own file; give --jsonl only with the same file");
        jsonlPath = resumePath;
    }
#ifndef ZOO_SURVEY_PNG
    if (!pngPath.empty()) return fail("--png is not available in this build (built without Qt)");
#endif
    // Every output is checked before any computing (the lines' file where it is opened).
    if (!jsonlPath.empty() && !pngPath.empty() && sameFile(jsonlPath, pngPath))
        return fail("--jsonl and --png name the same file " + v0(jsonlPath));
    {
        std::string error;
        if (!checkOutputs({{"--png", pngPath}}, error)) return fail(error);
    }

    std::vector<SurveyResult> results;
    if (!fromFiles.empty()) {
        FileLines read;
        for (const auto& path : fromFiles) {
            std::string error;
            if (!readResults(path, read, error)) return fail(error);
        }
        std::string error;
        if (!mergeDuplicates(read.results, read.origins, error)) return fail(error);
        // One table shows one test: lines that say which fields and seed they
        // were played from say the same.
        for (std::size_t k = 1; k < read.results.size(); ++k) {
            const auto here = madeFrom(read.results[k]);
            const auto first = std::find_if(read.results.begin(), read.results.begin() + static_cast<std::ptrdiff_t>(k),
                                            [&](const SurveyResult& r) { return madeFrom(r).has_value(); });
            const std::size_t f = static_cast<std::size_t>(first - read.results.begin());
            if (here && f < k && madeFrom(*first) != here)
                return fail("lines played from other fields or seed do not go in one table (" + read.origins[f].path +
                            ":" + std::to_string(read.origins[f].line) + " and " + read.origins[k].path + ":" +
                            std::to_string(read.origins[k].line) + ")");
        }
        results = std::move(read.results);
        std::sort(results.begin(), results.end(), [](const SurveyResult& a, const SurveyResult& b) {
            return std::pair(a.cell.right, a.cell.left) < std::pair(b.cell.right, b.cell.left);
        });
    } else {
        if (!cellsGiven) cells = allCells();
        cells = shard(cells, static_cast<int>(shardK), static_cast<int>(shardN));
        // The JSON lines are opened and locked before computing (a second
        // survey writing the same file is refused) and get each cell's line
        // as soon as the cell is done: an interrupted survey keeps what it did.
        Output out;
        std::vector<SurveyResult> earlier;
        if (!resumePath.empty()) {
            std::string error;
            if (!resume(resumePath, cells, trials, mode, out, earlier, error)) return fail(error);
        } else if (!jsonlPath.empty()) {
            std::string error;
            if (!startFile(jsonlPath, out, error)) return fail(error);
        }
        // A line that cannot be written stops the survey: no cell is begun
        // after it, the file keeps the whole lines written before, and the
        // results are printed all the same.
        std::string writeFailure;
        long long unsaved = 0;
        const SurveyFinished finished = [&](const SurveyResult& r) {
            if (out.fd < 0) return true;
            if (!writeFailure.empty()) {
                ++unsaved;
                return false;
            }
            const off_t end = ::lseek(out.fd, 0, SEEK_END);
            if (files::writeAll(out.fd, toJsonLine(r) + "\n")) return true;
            writeFailure = std::strerror(errno);
            ++unsaved;
            // No piece of a line is left behind.
            if (end >= 0 && ::ftruncate(out.fd, end) != 0) writeFailure += "; a piece of a line may be left at its end";
            return false;
        };
        ProgressReporter shown = stderrProgress(static_cast<double>(progressInterval), "survey");
        const SurveyProgress progress = [&](const SurveyStatus& st) {
            if (!shown.due()) return;
            ProgressState p;
            p.more = "cells " + std::to_string(st.done) + " / " + std::to_string(st.total);
            if (mode.exact) {
                p.what = "cells";
                p.done = st.done;
                p.total = st.total;
                p.more.clear();
            } else {
                // The whole survey's trials: those of the cells finished as
                // asked, and those under way.
                p.done = st.done * trials + st.trialsDone;
                p.total = st.total * trials;
                p.capped = mode.untilSettled || mode.untilQuiet > 0;
                if (st.cell) {
                    p.more += " (this cell: trial " + groupedNumber(st.cell->done) + ", \"=  0\" " +
                              groupedNumber(shown.seldom(st.cell->zeros, st.at.left * 64 + st.at.right)) + ", last new pattern at trial " +
                              groupedNumber(st.cell->lastNewPattern) + ")";
                }
            }
            shown.report(p);
        };
        const auto walkProgress = [&](double fraction) {
            shown.note("walking the generator's draws: " + std::to_string(static_cast<int>(100 * fraction)) + " %");
        };
        results = runSurvey(cells, trials, static_cast<int>(jobs), progress, mode, finished, walkProgress);
        shown.end();
        if (out.fd >= 0 && writeFailure.empty() && ::fsync(out.fd) != 0 && errno != EINVAL)
            writeFailure = std::strerror(errno);
        if (!earlier.empty()) {
            results.insert(results.begin(), earlier.begin(), earlier.end());
            std::sort(results.begin(), results.end(), [](const SurveyResult& a, const SurveyResult& b) {
                return std::pair(a.cell.right, a.cell.left) < std::pair(b.cell.right, b.cell.left);
            });
        }
        std::fputs(markdownTable(results).c_str(), stdout);
        std::printf("\n%s\n", summaryLine(results).c_str());
        std::printf("\n%s\n", madeText(given, results, started).c_str());
        std::fflush(stdout);
        bool pngFailed = !pngPath.empty() && !writePng(pngPath, results);
        if (!writeFailure.empty()) {
            // A result that could not be written: status 1.
            fail("writing " + jsonlPath + " failed (" + writeFailure + "): the lines of " +
                        std::to_string(unsaved) + " cells are not saved there, and the survey stopped; the file "
                 "keeps the lines written before" + (pngFailed ? "; cannot write " + pngPath : ""));
            return 1;
        }
        if (pngFailed) return fail("cannot write " + pngPath);
        return 0;
    }

    std::fputs(markdownTable(results).c_str(), stdout);
    std::printf("\n%s\n", summaryLine(results).c_str());
    std::printf("\n%s\n", madeText(given, results, started).c_str());
    if (!pngPath.empty() && !writePng(pngPath, results)) return fail("cannot write " + pngPath);
    return 0;
}

}  // namespace cli
