#pragma once
// The exact test of one mask from the command line: the window prepared as
// dwork prepares it (so the setup is the one its trials play), the starts of
// the support (or of the generator's cycle), the run, and its result as text
// and JSON.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cli/DWork.h"
#include "run/Exact.h"
#include "run/Parts.h"
#include "trial/Generator.h"

namespace cli {

struct ExactArgs {
    int left = 3, right = 1;
    int points = 0;  // 0: "Do from mask"; 3..9: that "Npoint" item
    std::optional<long> lengthBase, lengthSpan, bSpan, historyLimit;
    bool ruleDistance6 = false;
    std::uint32_t seed = kProgramSeed;  // the generator's start (its cycle's starts with --support generator)
    bool generator = false;  // the starts of the generator's cycle, not the whole support
    int jobs = 1;
    bool whole = false;      // every start also after an ambiguity (the counts of a broken mask)
    std::uint64_t shard = 0, shards = 0;  // shard 1..shards of the starts; 0: all
    // A walk of the generator made before for the same fields (the survey
    // walks once for all its cells).
    const trial::GeneratorStarts* walked = nullptr;
    std::function<void(double fraction)> walkProgress;
    std::function<void(std::uint64_t played, std::uint64_t total, long long zeros)> progress;
};

// The options of dwork with the same mask and fields (the window prepared
// as dwork prepares it), and back.
DWorkOptions dworkOptionsOf(const ExactArgs& a);
ExactArgs exactArgsOf(const DWorkOptions& o);

// What will be played.
struct ExactPlan {
    trial::Setup setup;
    std::uint32_t seed = kProgramSeed;  // the generator's state when the program starts
    std::int32_t depth = 0;       // the depth before the first trial (enters nothing)
    std::uint32_t state = 0;      // the generator at the start of the first trial
    int points = 0;
    std::vector<int> offsets;
    run::StartSet starts;
    std::uint64_t count = 0;      // starts of the support (or of the cycle)
    std::uint64_t first = 0, end = 0;  // the starts this run plays
    std::uint64_t tail = 0, cycle = 0; // the generator's tail and cycle (generator support)
    std::vector<std::pair<int, std::uint64_t>> perLength;  // starts of each ring length
};

// The window prepared as dwork prepares it, the setup read from it, and the
// starts (the generator walked when asked and not given).
ExactPlan planExact(const ExactArgs& a);

// About how long a run of `starts` starts takes on `jobs` workers, in seconds.
double estimateSeconds(std::uint64_t starts, int points, int jobs);

struct ExactRun {
    run::ExactRange range;
    run::ExactResult result;
    double seconds = 0;
    // --by-length: the table of the starts of each ring length alone.
    struct OfLength {
        int length = 0;
        std::uint64_t starts = 0;
        run::ExactResult result;
    };
    std::vector<OfLength> byLength;
};

// Plays the plan's starts; `byLength`: one run per ring length, the whole
// table their union.
ExactRun runExact(const ExactPlan& p, const ExactArgs& a, bool byLength = false);

// The test line of a shard saved for merge: every argument that makes the test.
std::string exactTestLine(const ExactArgs& a, const ExactPlan& p);
// The arguments back from a test line; false when it is not one.
bool exactArgsOfTestLine(const std::string& line, ExactArgs& a);

// The result: JSON (one object) and text.
nlohmann::ordered_json exactJsonObject(const ExactArgs& a, const ExactPlan& p, const ExactRun& r);
std::string exactJson(const ExactArgs& a, const ExactPlan& p, const ExactRun& r);
std::string exactText(const ExactArgs& a, const ExactPlan& p, const ExactRun& r);

// What the support is, in words ("every start the draws can produce: ring
// lengths 20..25, 1..8 B cells or their complement, one per rotation").
std::string supportText(const ExactPlan& p, bool generator);

}  // namespace cli
