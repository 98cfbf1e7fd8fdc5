#pragma once
// The progress of a long command (dwork, exact, survey) on standard error.
// On a terminal one line is rewritten in place a few times a second; in a
// batch log (standard error not a terminal) a whole line is written at a
// steady interval, so that the log shows the run is alive. The text and the
// timing are plain functions of what is reported and of a clock, tested with
// a clock of the tests' own.
#include <functional>
#include <string>

namespace cli {

struct ProgressState {
    std::string what = "trials";  // what `done` counts
    long long done = 0, total = 0;
    bool capped = false;          // `total` is a cap: a stop rule may end sooner
    long long zeros = -1;         // the "=  0" count so far (-1: not shown)
    long long lastNew = -1;       // the trial of the last new pattern (-1: not shown)
    std::string more;             // put in front ("cell 3 of 210, ...")
};

// "trials 12 000 / 100 000 (12 %), "=  0" 27, last new pattern at trial
// 8 000, 40 s so far, about 5 min left": the time left from the pace so far
// (with a cap, "at most about").
std::string progressText(const ProgressState& s, double secondsSoFar);

// A duration as a person reads it: "45 s", "12 min", "3 h 20 min".
std::string durationText(double seconds);

// 1234567 -> "1 234 567".
std::string groupedNumber(long long n);

class ProgressReporter {
public:
    using Write = std::function<void(const std::string&)>;
    using Clock = std::function<double()>;  // seconds, from any start
    // `interval`: seconds between the lines of a batch log (0: none there),
    // each begun with `prefix` ("zoo2d3-cli dwork: ").
    ProgressReporter(Write write, bool terminal, double interval, Clock clock, std::string prefix = "");
    // Whether a report now would be written: what is costly to work out for
    // it is worked out only then.
    bool due() const;
    // Written when due.
    void report(const ProgressState& s);
    // A figure costly to make (the count of a test played apart, made from
    // all its merged trials): made again only every kSeldom seconds or for
    // another `of` (another cell of a survey), else the last one made (-1
    // when `make` is empty).
    long long seldom(const std::function<long long()>& make, long long of = 0);
    // A passage with no count to show ("walking the generator's draws: 40 %").
    void note(const std::string& text);
    // The terminal's line cleared (nothing in a batch log).
    void end();

private:
    void write(const std::string& text);
    Write write_;
    bool terminal_;
    double interval_;
    Clock clock_;
    std::string prefix_;
    double start_, last_;
    std::size_t shown_ = 0;  // the length of the terminal's line
    double madeAt_ = -1e300;
    long long made_ = -1, madeOf_ = 0;
};

// Seconds between two makings of a costly figure: an 11-point test played
// apart took a third longer on a terminal when its count was made at every
// line (0.25 s).
constexpr double kSeldom = 5;

// Standard error, a terminal or not, with the steady clock; `command` names
// the command in a batch log's lines.
ProgressReporter stderrProgress(double interval, const std::string& command);

// The interval of a batch log unless --progress gives another.
constexpr double kDefaultProgressInterval = 60;

}  // namespace cli
