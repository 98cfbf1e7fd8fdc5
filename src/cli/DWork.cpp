#include "cli/DWork.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <condition_variable>
#include <cstdio>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

#include "cli/Outputs.h"
#include "cli/Parse.h"
#include "run/RunState.h"
#include "run/SavedTest.h"
#include "run/Inputs.h"
#include "run/DWork.h"
#include "trial/Kernel.h"
#include "windows/Headless.h"

namespace cli {

int pointsOfMask(int left, int right) { return static_cast<int>(maskOffsets(left, right).size()); }

void setMaskCodes(windows::TForm1& form, int left, int right) {
    for (int d = 0; d < 6; ++d) {
        form.leftPanel[d]->setChecked((left >> d) & 1);
        form.rightPanel[d]->setChecked((right >> d) & 1);
    }
}

DWorkResult readPanel(windows::TForm1& f) {
    DWorkResult r;
    r.left = r.right = 0;
    for (int d = 0; d < 6; ++d) {
        r.left |= f.leftPanel[d]->checked() << d;
        r.right |= f.rightPanel[d]->checked() << d;
    }
    r.trials = f.m.testTrialCount;
    r.hits = f.m.testHitCount;
    const engine::Evaluation& e = f.evaluation.table;
    r.total = e.total;
    for (int k = 0; k < 6; ++k) r.valueCounts[k] = e.counts[k];
    for (int k = 0; k < 3; ++k) {
        r.u[k] = e.u[k];
        r.d[k] = e.d[k];
    }
    r.delta = e.delta;
    r.k1 = e.k1;
    r.k2 = e.k2;
    r.ambiguities = static_cast<int>(f.ambiguityCount);
    r.stopped = f.ambiguityStopped;
    r.points = f.m.testPointCount;
    for (int k = 0; k < f.m.testPointCount && k < model::kOffsets; ++k) r.offsets.push_back(f.m.testOffsets[k]);
    r.firstWarning = f.firstWarning;
    r.lengthBase = f.m.testLengthBase;
    r.lengthSpan = f.m.testLengthSpan;
    r.bSpan = f.m.testBSpan;
    r.historyLimit = f.m.historyLimit;
    if (f.firstAmbiguity) {
        r.ambiguityTrial = f.firstAmbiguity->trial;
        r.ambiguityRow = f.firstAmbiguity->row;
        r.ambiguityCell = f.firstAmbiguity->cell;
    }
    return r;
}

void prepareTestWindow(windows::HeadlessApp& app, const DWorkOptions& o) {
    windows::TForm1& f = *app.form;
    // The generator as the program starts it (nothing has drawn yet).
    app.model->random.state = o.seed;
    f.keepsReplayFile = false;
    if (o.oneStepPerTick) f.pictureShown = true;
    if (o.stopAtAmbiguity) app.host.answer = ui::Host::Answer::Stop;
    f.maxPointsFromMask = o.maxPoints;
    f.askBeforeStart = false;  // the options say what is meant
    f.show();
    setMaskCodes(f, o.left, o.right);
    if (o.ruleDistance6) {
        f.leftRule[5]->setChecked((o.left >> 5) & 1);
        f.rightRule[5]->setChecked((o.right >> 5) & 1);
    }
    if (o.lengthBase) f.Edit45.setText(std::to_string(*o.lengthBase));
    if (o.lengthSpan) f.Edit46.setText(std::to_string(*o.lengthSpan));
    if (o.bSpan) f.Edit47.setText(std::to_string(*o.bSpan));
    if (o.historyLimit) f.Edit48.setText(std::to_string(*o.historyLimit));
    if (o.points == 0) f.Button129.click();
    else f.RadioGroup15.setItemIndex(o.points - 3);
    f.Button125.click();
}

namespace {

DWorkResult runInOneWindow(const DWorkOptions& o) {
    windows::HeadlessApp app;
    windows::TForm1& f = *app.form;
    long long checkpointCount = -1, lastNew = 0, lastC = 0;
    std::int32_t total = 0, zeros = 0;
    // Trials follow one another within a tick: the counts are taken as each ends.
    f.onTrialFinished = [&] {
        // A pattern enters the table once, with its mirror: "Total" grows
        // in the trial that first sees it.
        const engine::Evaluation& e = f.evaluation.table;
        if (e.total > total) lastNew = f.m.testTrialCount;
        if (e.counts[0] > zeros) lastC = f.m.testTrialCount;
        total = e.total;
        zeros = e.counts[0];
        if (f.finishedTrials == o.checkpoint) checkpointCount = f.m.testValueCounts[0];
        if (o.progress && f.finishedTrials % 1000 == 0)
            o.progress({f.finishedTrials, o.trials, lastNew, [&] { return static_cast<long long>(zeros); }});
    };
    prepareTestWindow(app, o);
    f.trialTarget = o.trials;
    app.runUntil([&] { return f.finishedTrials >= o.trials || f.ambiguityStopped; });
    DWorkResult r = readPanel(f);
    r.checkpointCount = checkpointCount;
    r.lastNewPattern = lastNew;
    r.lastCChange = lastC;
    return r;
}

// Trials handed to a worker at a time; the stop rules (settled, quiet) are
// checked every kSettleCheck trials, so where a run stops does not depend on
// the threads.
constexpr long long kChunk = 500;
constexpr long long kSettleCheck = 1000;

DWorkResult runApart(const DWorkOptions& o) {
    windows::HeadlessApp lead;
    prepareTestWindow(lead, o);
    const model::Model& lm = *lead.model;
    const int points = lm.testPointCount;
    std::vector<int> offsets;
    for (int k = 0; k < points && k < model::kOffsets; ++k) offsets.push_back(lm.testOffsets[k]);
    const bool stopAtFirst = points == 4 || o.stopAtAmbiguity;
    const long long last = o.trials;

    // The generator at the start of the next chunk to hand out: a trial's
    // draws follow from the fields, so the start of every trial is known
    // without playing it.
    model::Random gen = lm.random;
    for (long long t = 1; t < o.firstTrial; ++t) run::skipTrial(gen, lm);

    std::mutex mu;
    std::condition_variable cv;
    long long nextFirst = o.firstTrial;
    bool stop = false;
    std::string failure;
    // A range played, with the generator's state at its start and whether its
    // sights were passed over once known (see below).
    struct Played {
        run::TrialRange range;
        std::uint32_t start = 0;
        bool passed = false;
    };
    std::map<long long, Played> done;
    // A test that counts every ambiguity needs every sight only from its first
    // ambiguity on: until then every pattern keeps one phase, and a worker may
    // pass over the sights of a pattern it has seen with that phase in three
    // trials, as a test that ends at its first ambiguity does. The merge looks
    // at each such range before it takes it; the first one that would show an
    // ambiguity and everything after it are played again with every sight
    // (`era` counts those restarts; a range played in an earlier era is
    // dropped). A saved part keeps every sight: it is merged with others later.
    const bool mayPass = !o.keepPart && points <= model::kMaxTablePoints;
    int era = 0;

    // Each worker plays its trials with the trial kernel, from the state the
    // generator has at their start, and collects what they saw.
    const trial::Setup setup = trial::setupOf(lm, lead.form->readMask());
    const auto worker = [&] {
        trial::Kernel kernel(setup, lm.predictionDepth);
        engine::TrialSights log;
        log.counting = !stopAtFirst;  // the count of ambiguities matters only when the test goes on
        // A test that ends at its first ambiguity needs only first sights:
        // the worker keeps its own record of what its trials saw and collects
        // only what is new to it (a record of the larger point counts takes
        // memory only where its trials' patterns lie). So does a test that
        // counts every ambiguity until its first one (above).
        trial::Kernel::Known known;
        if (points >= model::kMinPoints && points <= model::kMaxTablePoints && (!log.counting || mayPass))
            known = trial::Kernel::Known(points);
        run::RangeBuilder builder(1);
        for (;;) {
            long long first = 0, end = 0;
            std::uint32_t start = 0, after = 0;
            int myEra = 0;
            {
                // With every trial handed out, a worker waits for the end, or
                // for a restart that hands trials out again.
                std::unique_lock lock(mu);
                cv.wait(lock, [&] { return stop || nextFirst <= last; });
                if (stop) return;
                myEra = era;
                first = nextFirst;
                end = std::min(last, first + kChunk - 1);
                start = gen.state;
                for (long long t = first; t <= end; ++t) run::skipTrial(gen, lm);
                after = gen.state;
                nextFirst = end + 1;
            }
            model::Random random;
            random.state = start;
            builder = run::RangeBuilder(first);
            const bool pass = known.size() != 0 && (!log.counting || myEra == 0);
            for (long long t = first; t <= end; ++t) {
                const trial::TrialResult& r = kernel.play(random);
                if (pass) kernel.collectNew(log, known);
                else kernel.collect(log, nullptr);
                builder.addTrial(log, r.hits);
                log.clear();
            }
            {
                std::lock_guard lock(mu);
                if (myEra != era) {
                    // Played for a restart since made: dropped.
                } else if (random.state != after) {
                    // Another draw than the trial's own would make the start
                    // states wrong: refuse the result rather than give a wrong one.
                    if (failure.empty())
                        failure = "trials " + std::to_string(first) + ".." + std::to_string(end) +
                                  " drew from the generator more than a trial does";
                    stop = true;
                } else {
                    done.emplace(first, Played{builder.take(), start, pass && log.counting});
                }
            }
            cv.notify_all();
        }
    };

    // No more workers than pieces of work and cores: each one costs a kernel's tables.
    const int jobs = workersFor(o.jobs, (last - o.firstTrial + kChunk) / kChunk);
    std::vector<std::thread> threads;
    for (int k = 0; k < jobs; ++k) threads.emplace_back(worker);
    std::vector<long long> at = o.traceAt;
    if (o.checkpoint > 0) at.push_back(o.checkpoint);
    std::sort(at.begin(), at.end());
    at.erase(std::unique(at.begin(), at.end()), at.end());
    run::Merger merger;
    // Memory stays flat however many trials: only the counts asked for are
    // kept of the hits (a saved part keeps them all).
    if (!o.keepPart) merger.foldHitsAt(at);
    std::string error;
    long long merged = o.firstTrial - 1;
    while (merged < last) {
        run::TrialRange r;
        {
            std::unique_lock lock(mu);
            cv.wait(lock, [&] { return !failure.empty() || done.count(merged + 1) != 0; });
            if (!failure.empty()) break;
            auto it = done.find(merged + 1);
            if (it->second.passed && merger.wouldBeAmbiguous(it->second.range)) {
                // The first ambiguity: from this range on, every sight.
                ++era;
                nextFirst = merged + 1;
                gen.state = it->second.start;
                done.clear();
                cv.notify_all();
                continue;
            }
            r = std::move(it->second.range);
            done.erase(it);
        }
        merger.add(r, error);  // in order by construction
        const long long before = merged;
        merged = r.last;
        if (o.progress && before / 1000 != merged / 1000)
            o.progress({merged, last, merger.lastNewPattern(),
                        [&] { return run::finish(merger, points, stopAtFirst).end.table.counts[0]; }});
        // A part plays all its trials: whether an ambiguity ends the test
        // depends on the trials before it, which only the merge knows.
        const bool check = merged % kSettleCheck == 0 && merged >= o.minTrials;
        const bool end = (stopAtFirst && merger.ambiguous() && !o.keepPart) ||
                         (check && o.untilSettled && merger.settled()) ||
                         (check && o.untilQuiet > 0 && run::quietAt(merged, merger.lastNewPattern(), o.untilQuiet));
        if (end) break;
    }
    {
        std::lock_guard lock(mu);
        stop = true;
    }
    cv.notify_all();
    for (std::thread& t : threads) t.join();

    // A part that starts later does not know whether an earlier ambiguity
    // ended the test: it counts all its trials.
    DWorkResult res = resultOf(merger, points, offsets, stopAtFirst && !(o.keepPart && o.firstTrial > 1), at);
    res.failure = failure;
    res.lengthBase = lm.testLengthBase;
    res.lengthSpan = lm.testLengthSpan;
    res.bSpan = lm.testBSpan;
    res.historyLimit = lm.historyLimit;
    const std::vector<run::TableState> states = std::move(res.trace);
    res.trace.clear();
    for (const run::TableState& s : states) {
        if (std::binary_search(o.traceAt.begin(), o.traceAt.end(), s.trials)) res.trace.push_back(s);
        if (s.trials == o.checkpoint) res.checkpointCount = s.table.counts[0];
    }
    if (o.keepPart) {
        res.part.test = testLine(o, lm);
        res.part.points = points;
        res.part.offsets = offsets;
        res.part.range = merger.merged();
    }
    return res;
}

}  // namespace

bool playsApart(const DWorkOptions& o) {
    // (Asked-for states come from the merge: a single window keeps none.)
    return o.jobs > 1 || o.apart || o.firstTrial > 1 || o.untilSettled || o.untilQuiet > 0 || o.keepPart ||
           !o.traceAt.empty();
}

DWorkResult runDWork(const DWorkOptions& o) {
    DWorkResult r = playsApart(o) ? runApart(o) : runInOneWindow(o);
    r.left = o.left;
    r.right = o.right;
    r.untilQuiet = o.untilQuiet;
    r.seed = o.seed;
    return r;
}

void markPart(DWorkResult& r, long long firstTrial, long long lastTrial) {
    r.isPart = true;
    r.firstTrial = firstTrial;
    r.trials = lastTrial - firstTrial + 1;
}

bool optionsOfTestLine(const std::string& line, DWorkOptions& o, std::string& error) {
    std::istringstream in(line);
    std::vector<std::string> w;
    for (std::string word; in >> word;) w.push_back(word);
    static const char* const numbered[] = {"left",        "right",  "points",        "length-base",
                                           "length-span", "b-span", "history-limit", "max-points"};
    DWorkOptions r;
    std::size_t k = 0;
    for (const char* name : numbered) {
        long long v = 0;
        if (k + 1 >= w.size() || w[k] != name || !parseIntIn(w[k + 1], 0, 1'000'000, v)) {
            error = "the test line has no " + std::string(name) + " where it belongs";
            return false;
        }
        const std::string n = name;
        if (n == "left" || n == "right") {
            if (v > 63) { error = "the test line's " + n + " is outside 0..63"; return false; }
            (n == "left" ? r.left : r.right) = static_cast<int>(v);
        } else if (n == "points") {
            if (v != 0 && (v < 3 || v > 9)) { error = "the test line's points are not 0 or 3..9"; return false; }
            r.points = static_cast<int>(v);
        } else if (n == "length-base") {
            if (!run::testLengthBaseRange().contains(v)) { error = "the test line's length-base is out of range"; return false; }
            r.lengthBase = static_cast<long>(v);
        } else if (n == "length-span") {
            if (!run::testLengthSpanRange(*r.lengthBase).contains(v)) { error = "the test line's length-span is out of range"; return false; }
            r.lengthSpan = static_cast<long>(v);
        } else if (n == "b-span") {
            if (!run::testBSpanRange().contains(v)) { error = "the test line's b-span is out of range"; return false; }
            r.bSpan = static_cast<long>(v);
        } else if (n == "history-limit") {
            if (!run::historyLimitRange().contains(v)) { error = "the test line's history-limit is out of range"; return false; }
            r.historyLimit = static_cast<long>(v);
        } else {
            if (v < model::kMinPoints || v > model::kMaxTablePoints) { error = "the test line's max-points are out of range"; return false; }
            r.maxPoints = static_cast<int>(v);
        }
        k += 2;
    }
    for (; k < w.size(); ++k) {
        if (w[k] == "one-step-per-tick") r.oneStepPerTick = true;
        else if (w[k] == "stop-at-ambiguity") r.stopAtAmbiguity = true;
        else if (w[k] == "rule-distance-6") r.ruleDistance6 = true;
        else if (long long v = 0; w[k] == "seed" && k + 1 < w.size() && parseIntIn(w[k + 1], 0, 4294967295LL, v)) {
            r.seed = static_cast<std::uint32_t>(v);
            ++k;
        } else {
            error = "the test line has an unknown word '" + w[k] + "'";
            return false;
        }
    }
    o = r;
    return true;
}

std::string testLine(const DWorkOptions& o, const model::Model& m) {
    run::DesktopTest t;
    t.left = o.left;
    t.right = o.right;
    t.points = o.points;
    t.lengthBase = m.testLengthBase;
    t.lengthSpan = m.testLengthSpan;
    t.bSpan = m.testBSpan;
    t.historyLimit = m.historyLimit;
    t.maxPoints = o.maxPoints;
    t.oneStepPerTick = o.oneStepPerTick;
    t.stopAtAmbiguity = o.stopAtAmbiguity;
    t.ruleDistance6 = o.ruleDistance6;
    t.seed = o.seed;
    return run::desktopTestLine(t);
}

DWorkResult resultOf(const run::Merger& merger, int points, const std::vector<int>& offsets, bool stopAtFirst,
                     const std::vector<long long>& at) {
    const run::Outcome out = run::finish(merger, points, stopAtFirst, at);
    DWorkResult r;
    r.trials = out.end.trials;
    r.hits = out.end.hits;
    r.total = out.end.table.total;
    for (int k = 0; k < 6; ++k) r.valueCounts[k] = out.end.table.counts[k];
    for (int k = 0; k < 3; ++k) r.u[k] = out.end.table.u[k];
    r.ambiguities = static_cast<int>(std::min<long long>(out.ambiguities, 2147483647));
    r.stopped = out.stopped;
    r.points = points;
    r.offsets = offsets;
    r.firstWarning = out.firstWarning;
    r.ambiguityTrial = out.firstTrial;
    r.ambiguityRow = out.firstRow;
    r.ambiguityCell = out.firstCell;
    r.unseenEstimate = out.unseenEstimate;
    r.settled = out.settled;
    r.lastNewPattern = merger.lastNewPattern();
    r.lastCChange = merger.lastCChange();
    r.trace = out.at;
    return r;
}

std::vector<long long> logSpaced(long long last) {
    std::vector<long long> at;
    for (long long scale = 1; scale <= last && scale > 0; scale *= 10)
        for (long long f : {1, 2, 5})
            if (f * scale <= last) at.push_back(f * scale);
    if (at.empty() || at.back() != last) at.push_back(last);
    return at;
}

std::string traceLine(const run::TableState& s) {
    nlohmann::ordered_json o;
    o["trials"] = s.trials;
    o["hits"] = s.hits;
    o["total"] = s.table.total;
    o["valueCounts"] = s.table.counts;
    o["U"] = s.table.u;
    return jsonLine(o);
}

run::Verdict verdictOf(const DWorkResult& r, bool settling) {
    const long long c = r.valueCounts[0];
    // Whether "=  0" grew during the last tenth: from its count nine tenths
    // in where that was taken, else from the last trial that added to it.
    const bool grew = r.checkpointCount >= 0 ? c > r.checkpointCount : run::grewInLastTenth(r.lastCChange, r.trials);
    return run::verdictOf(r.ambiguities > 0, settling && r.settled, grew);
}

bool quiet(const DWorkResult& r) { return r.untilQuiet > 0 && run::quietAt(r.trials, r.lastNewPattern, r.untilQuiet); }

std::vector<int> maskOffsets(int left, int right) {
    std::array<bool, 6> l{}, r{};
    for (int d = 0; d < 6; ++d) {
        l[d] = (left >> d) & 1;
        r[d] = (right >> d) & 1;
    }
    return run::offsetsFromMask(l, r);
}

bool offsetsAreTheMasks(const DWorkResult& r) {
    return r.left < 0 || run::sameOffsets(r.offsets, maskOffsets(r.left, r.right));
}

double oneStateShareOf(const DWorkResult& r) {
    if (r.lengthBase <= 0 || r.bSpan <= 0) return 0;
    return run::oneStateShare(static_cast<int>(r.lengthBase), static_cast<int>(r.lengthSpan), static_cast<int>(r.bSpan), 0);
}

void addFields(nlohmann::ordered_json& o, const DWorkResult& r) {
    if (r.lengthBase > 0) {
        o["lengthBase"] = r.lengthBase;
        o["lengthSpan"] = r.lengthSpan;
        o["bSpan"] = r.bSpan;
        o["historyLimit"] = r.historyLimit;
    }
    o["seed"] = r.seed;
}

nlohmann::ordered_json toJsonObject(const DWorkResult& r, bool settling) {
    using nlohmann::ordered_json;
    const bool broken = r.ambiguities > 0;
    const auto orNull = [](bool known, long long v) { return known ? ordered_json(v) : ordered_json(nullptr); };
    ordered_json o;
    o["trials"] = r.trials;
    if (r.isPart) {
        o["firstTrial"] = r.firstTrial;
        o["lastTrial"] = r.firstTrial + r.trials - 1;
    }
    o["hits"] = r.hits;
    o["total"] = r.total;
    o["valueCounts"] = r.valueCounts;
    o["U"] = r.u;
    o["ambiguities"] = r.ambiguities;
    o["stopped"] = r.stopped;
    if (r.left >= 0) {
        o["left"] = r.left;
        o["right"] = r.right;
    }
    o["points"] = r.points;
    o["offsets"] = r.offsets;
    o["firstWarning"] = r.firstWarning.empty() ? ordered_json(nullptr) : ordered_json(r.firstWarning);
    // A part says nothing of the whole test's Cr: only merge does.
    o["Cr"] = orNull(!broken && !r.isPart, r.valueCounts[0]);
    o["verdict"] = r.isPart ? "part" : run::verdictName(verdictOf(r, settling));
    o["lastNewPattern"] = orNull(!broken, r.lastNewPattern);
    o["detectionFloor"] = std::stod(run::floorText(r.trials));
    const bool where = broken && r.ambiguityTrial >= 0;
    o["ambiguityTrial"] = orNull(where, r.ambiguityTrial);
    o["ambiguityRow"] = orNull(where, r.ambiguityRow);
    o["ambiguityCell"] = orNull(where, r.ambiguityCell);
    if (settling) {
        o["unseenEstimate"] = std::round(r.unseenEstimate * 1000) / 1000;
        o["settled"] = r.settled;
    }
    if (r.untilQuiet > 0) {
        o["untilQuiet"] = r.untilQuiet;
        // Like lastNewPattern, not told of a broken mask.
        o["quiet"] = broken ? ordered_json(nullptr) : ordered_json(quiet(r));
    }
    o["offsetsAreTheMasks"] = offsetsAreTheMasks(r);
    if (!offsetsAreTheMasks(r)) o["maskOffsets"] = maskOffsets(r.left, r.right);
    if (const double share = oneStateShareOf(r); share >= kSaidOneStateShare)
        o["oneStateShare"] = std::round(share * 1000) / 1000;
    addFields(o, r);
    return o;
}

std::string toJson(const DWorkResult& r, bool settling) { return jsonLine(toJsonObject(r, settling)); }

namespace {

// The field defaults of the panel, as start-up writes them.
constexpr long kDefaultLengthBase = 20, kDefaultLengthSpan = 5;

// An option's value against the range of the field it sets: one line naming
// the option, the field and the range when it does not fit.
std::string outOfRange(const std::string& option, const run::FieldRange& r, const std::string& value) {
    return option + " (" + r.field + ") must be a whole number " + r.text() + ", not '" + value + "'";
}

}  // namespace

bool takeTestOption(const std::string& a, const std::string& v, DWorkOptions& o, std::string& error) {
    static const char* const known[] = {"--left",        "--right",  "--points",       "--length-base",
                                        "--length-span", "--b-span", "--history-limit", "--seed"};
    if (std::find(std::begin(known), std::end(known), a) == std::end(known)) return false;
    error.clear();
    if (a == "--points" && v == "auto") {
        o.points = 0;
        return true;
    }
    if (a == "--seed") {
        long long seed = 0;
        if (!parseIntIn(v, 0, 4294967295LL, seed)) error = "--seed needs a whole number 0..4294967295, not '" + v + "'";
        else o.seed = static_cast<std::uint32_t>(seed);
        return true;
    }
    long n = 0;
    if (!parseInt(v, n)) {
        error = "option " + a + " needs a whole number, not '" + v + "'";
    } else if (a == "--left" || a == "--right") {
        if (n < 0 || n > 63) error = "mask code " + v + " is outside 0..63";
        else (a == "--left" ? o.left : o.right) = static_cast<int>(n);
    } else if (a == "--points") {
        if (n < 3 || n > 9) error = "--points must be auto or 3..9";
        else o.points = static_cast<int>(n);
    } else if (a == "--length-base") {
        if (!run::testLengthBaseRange().contains(n)) error = outOfRange(a, run::testLengthBaseRange(), v);
        else o.lengthBase = n;
    } else if (a == "--length-span") {
        o.lengthSpan = n;  // its range follows N0: checked once every option is read
    } else if (a == "--b-span") {
        if (!run::testBSpanRange().contains(n)) error = outOfRange(a, run::testBSpanRange(), v);
        else o.bSpan = n;
    } else {
        if (!run::historyLimitRange().contains(n)) error = outOfRange(a, run::historyLimitRange(), v);
        else o.historyLimit = n;
    }
    return true;
}

std::string testOptionsRefusal(DWorkOptions& o) {
    if (o.lengthSpan) {
        const run::FieldRange r = run::testLengthSpanRange(o.lengthBase.value_or(kDefaultLengthBase));
        if (!r.contains(*o.lengthSpan)) return outOfRange("--length-span", r, std::to_string(*o.lengthSpan));
    } else if (o.lengthBase && !run::testLengthSpanRange(*o.lengthBase).contains(kDefaultLengthSpan)) {
        // The default spread would take the rings past 64 cells.
        return "--length-base " + std::to_string(*o.lengthBase) + " with the default --length-span " +
               std::to_string(kDefaultLengthSpan) + " gives rings longer than 64 cells; give --length-span " +
               run::testLengthSpanRange(*o.lengthBase).text();
    }
    if (o.points == 0) {
        // As the survey: up to the largest tables, made on demand (the test
        // line of a part names the limit only where it matters).
        const int n = pointsOfMask(o.left, o.right);
        if (n > model::kMaxPoints) o.maxPoints = model::kMaxTablePoints;
        if (n < 3 || n > model::kMaxTablePoints)
            return "mask " + std::to_string(o.left) + "/" + std::to_string(o.right) + " gives " + std::to_string(n) +
                   " points; \"Do from mask\" needs 3.." + std::to_string(model::kMaxTablePoints);
    }
    return "";
}

}  // namespace cli
