/*
 * Writes and reads survey result lines, each one flat JSON object. surveyLineJson chooses the
 * exact or the sampled layout by l.exact.exact and writes keys in a fixed order. parseSurveyLine
 * accepts a line only if flatObject finds one flat object without repeated keys. It then reads
 * values through Fields, which writes the first refusal reason into the caller's string, and
 * cross-checks them: points against the mask, stop rules against settling, trials against the
 * trials asked, and the verdict against the rest. Witnesses are a small text grammar that
 * witnessText writes and Words reads back character for character. parseSurveyLines splits a
 * buffer into lines and keeps the accepted ones with their numbers, offsets and texts.
 */
#include "files/SurveyLines.h"

#include <bit>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <set>

#include "files/JsonObject.h"
#include "model/Model.h"

namespace files {

namespace {

using nlohmann::json;

constexpr int kMaxPoints = model::kMaxTablePoints;
// The factors --until-quiet takes (run::kMaxQuietFactor, a layer above).
constexpr long long kMaxQuietFactor = 1000;

bool tableCell(long long left, long long right) {
    // Both codes must be odd, lie in 1..39, with left ≥ right: 5/3 is a cell, while 3/5 and 4/3
    // are not.
    return left % 2 == 1 && right % 2 == 1 && left >= 1 && left <= 39 && right >= 1 && right <= 39 && left >= right;
}

// The line as one flat JSON object: nothing before or after it, no key twice,
// no object or array inside.
bool flatObject(const std::string& line, json& out, std::string& why) {
    // The JSON reader takes a NUL byte for the end of its input and would
    // read what stands before it as the whole line.
    if (const std::size_t nul = line.find('\0'); nul != std::string::npos) {
        // Columns count from 1, so a NUL as the first byte gives column 1.
        why = "a NUL byte at column " + std::to_string(nul + 1);
        return false;
    }
    std::set<std::string> keys;
    bool nested = false, twice = false;
    std::string repeated;
    // Depth 1 is the top level: a key seen there twice is flagged, with the first repeated name
    // kept for the message. Any array, or an object below the top, marks the line as nested. The
    // callback returns true, so nothing is dropped and the checks below see every value.
    const json::parser_callback_t watch = [&](int depth, json::parse_event_t event, json& parsed) {
        if (event == json::parse_event_t::key && depth == 1 && !keys.insert(parsed.get<std::string>()).second) {
            twice = true;
            if (repeated.empty()) repeated = parsed.get<std::string>();
        }
        if ((event == json::parse_event_t::object_start && depth > 0) || event == json::parse_event_t::array_start)
            nested = true;
        return true;
    };
    // With exceptions off, malformed text or bytes after the object yield a discarded value
    // instead of a throw.
    out = json::parse(line, watch, /*allow_exceptions=*/false);
    if (out.is_discarded()) {
        why = "not one JSON object (malformed, or bytes after it)";
        return false;
    }
    // A top-level array or a bare number parses but is refused here, before the nesting check.
    if (!out.is_object()) {
        why = "not a JSON object";
        return false;
    }
    if (twice) {
        why = "the key \"" + repeated + "\" is given twice";
        return false;
    }
    if (nested) {
        why = "an object or array inside the line";
        return false;
    }
    return true;
}

// Reads typed values from the parsed object. Every getter returns false after writing a reason
// into the shared string on a missing key, a wrong type or a value out of range, so calls chain
// with || and the first failure's reason is what the caller sees.
class Fields {
public:
    Fields(const json& j, std::string& why) : j_(j), why_(why) {}
    bool has(const char* key) const { return j_.contains(key); }
    // An integer in min..max (not a fraction, not a number written with an exponent).
    bool integer(const char* key, long long min, long long max, long long& v) {
        const auto it = j_.find(key);
        if (it == j_.end()) return missing(key);
        if (it->is_number_unsigned()) {
            const auto u = it->get<unsigned long long>();
            // An unsigned value above LLONG_MAX cannot become long long and is reported as out of
            // range, not wrapped.
            if (u > static_cast<unsigned long long>(LLONG_MAX)) return range(key);
            v = static_cast<long long>(u);
        } else if (it->is_number_integer()) {
            v = it->get<long long>();
        } else {
            return type(key, "a whole number");
        }
        return v >= min && v <= max ? true : range(key);
    }
    bool boolean(const char* key, bool& v) {
        const auto it = j_.find(key);
        if (it == j_.end()) return missing(key);
        if (!it->is_boolean()) return type(key, "true or false");
        v = it->get<bool>();
        return true;
    }
    bool number(const char* key, double& v) {
        const auto it = j_.find(key);
        if (it == j_.end()) return missing(key);
        if (!it->is_number()) return type(key, "a number");
        // Integer values are accepted here as well and converted to double.
        v = it->get<double>();
        // A number too large for a double ("1e400") is read as infinite: no line holds one.
        return std::isfinite(v) ? true : range(key);
    }
    // A count that is null when `broken`.
    bool count(const char* key, bool broken, long long& v) {
        const auto it = j_.find(key);
        if (it == j_.end()) return missing(key);
        // A broken reading must give null and is stored as -1. An unbroken one must be an integer
        // in 0..INT_MAX.
        if (broken) {
            v = -1;
            return it->is_null() ? true : type(key, "null for a broken mask");
        }
        return integer(key, 0, INT_MAX, v);
    }
    // The key itself, or the name lines of before used for it; not both.
    const char* either(const char* key, const char* old) {
        // When neither key is present, the new key is returned, so a later read reports the new
        // name as missing.
        if (has(key) && has(old)) {
            fail(std::string("both \"") + key + "\" and \"" + old + "\"");
            return nullptr;
        }
        return has(old) ? old : key;
    }
    bool text(const char* key) {
        const auto it = j_.find(key);
        // An optional string: only its type is checked, and its value is not kept.
        return it == j_.end() || it->is_string() ? true : type(key, "a string");
    }
    bool string(const char* key, std::string& v) {
        const auto it = j_.find(key);
        if (it == j_.end()) return missing(key);
        if (!it->is_string()) return type(key, "a string");
        v = it->get<std::string>();
        return true;
    }
    bool fail(std::string why) {
        why_ = std::move(why);
        return false;
    }

private:
    bool missing(const char* key) { return fail(std::string("no \"") + key + "\""); }
    bool range(const char* key) { return fail(std::string("\"") + key + "\" is out of range"); }
    bool type(const char* key, const char* what) { return fail(std::string("\"") + key + "\" is not " + what); }
    const json& j_;
    std::string& why_;
};

std::string startWords(const WitnessStart& w) {
    // For example, length 5, b with bits 1 and 3, row 2, cell 1, phase 3 gives "5 cells, B 1 3,
    // row 2, cell 1, phase 3". Bits are listed ascending.
    std::string s = std::to_string(w.length) + " cells, B";
    if (w.b == 0) s += " none";
    for (int i = 0; i < 64; ++i)
        if ((w.b >> i) & 1) {
            s += ' ';
            s += std::to_string(i);
        }
    return s + ", row " + std::to_string(w.row) + ", cell " + std::to_string(w.cell) + ", phase " +
           std::to_string(w.phase);
}

// Reads the words of startWords from `in`: the exact spelling, nothing else.
class Words {
public:
    explicit Words(const std::string& text) : text_(text) {}
    bool word(const char* w) {
        const std::size_t n = std::char_traits<char>::length(w);
        // The word must stand exactly at the cursor; on a mismatch the cursor stays where it was.
        if (text_.compare(at_, n, w) != 0) return false;
        at_ += n;
        return true;
    }
    // A whole number of 1 to 10 digits, no sign, no leading zero.
    bool number(long long& v) {
        std::size_t k = at_;
        while (k < text_.size() && k - at_ < 11 && text_[k] >= '0' && text_[k] <= '9') ++k;
        const std::size_t digits = k - at_;
        // "0" is accepted, while "007" and an empty number are refused. Ten digits always fit in
        // long long.
        if (digits == 0 || digits > 10 || (digits > 1 && text_[at_] == '0')) return false;
        v = std::stoll(text_.substr(at_, digits));
        at_ = k;
        return true;
    }
    bool start(WitnessStart& w) {
        long long length = 0, row = 0, cell = 0, phase = 0;
        // Length must be 1..64. Each bit that follows must be larger than the one before and below
        // the length, so i ≤ 63 and the shift below stays in range.
        if (!number(length) || length < 1 || length > 64 || !word(" cells, B")) return false;
        w.length = static_cast<int>(length);
        w.b = 0;
        if (!word(" none")) {
            long long last = -1, i = 0;
            do {
                if (!word(" ") || !number(i) || i <= last || i >= length) return false;
                w.b |= std::uint64_t{1} << i;
                last = i;
            } while (text_.compare(at_, 1, " ") == 0);
        }
        // Cell must be below the length and phase at most 5. Row is bounded only by its 10 digits.
        if (!word(", row ") || !number(row) || !word(", cell ") || !number(cell) || cell >= length ||
            !word(", phase ") || !number(phase) || phase > 5)
            return false;
        w.row = static_cast<int>(row);
        w.cell = static_cast<int>(cell);
        w.phase = static_cast<int>(phase);
        return true;
    }
    bool end() const { return at_ == text_.size(); }

private:
    const std::string& text_;
    std::size_t at_ = 0;
};

}  // namespace

std::string witnessText(const Witness& w) {
    // "pattern 12: " followed by the two starts joined by "; ", the grammar parseWitness reads
    // back.
    return "pattern " + std::to_string(w.pattern) + ": " + startWords(w.first) + "; " + startWords(w.second);
}

bool parseWitness(const std::string& text, Witness& out) {
    Witness w;
    Words in(text);
    // The pattern must fit 32 bits, and end() refuses any character after the second start.
    if (!in.word("pattern ") || !in.number(w.pattern) || w.pattern > UINT32_MAX || !in.word(": ") ||
        !in.start(w.first) || !in.word("; ") || !in.start(w.second) || !in.end())
        return false;
    // Two sights of one pattern with two phases.
    if (w.first.phase == w.second.phase) return false;
    // `out` changes only on success, and only then is `given` set.
    w.given = true;
    out = w;
    return true;
}

namespace {

// A count, null where its reading is broken.
void count(JsonObject& o, const char* key, bool broken, long long c) {
    // Null for a broken reading, otherwise the count.
    if (broken) o.null(key);
    else o.integer(key, c);
}

// The program and the seed that made a line, where it records them.
void provenance(JsonObject& o, const SurveyOptions& made) {
    // An empty version means no provenance was recorded; the seed is written only alongside a
    // version.
    if (made.version.empty()) return;
    o.text("version", made.version).integer("seed", made.seed);
}

std::string exactLineJson(const SurveyLine& l, const SurveyLineNotes& notes) {
    const SurveyExact& e = l.exact;
    JsonObject o;
    // Starts, seconds and the witness of one reading, its keys ending in `suffix`.
    const auto play = [&](const ExactPlay& p, const std::string& suffix) {
        // Seconds are written with two decimals; the witness appears only when one was given.
        o.integer("starts" + suffix, p.starts).fixed("seconds" + suffix, p.seconds, 2);
        if (p.witness.given) o.text("witness" + suffix, witnessText(p.witness));
    };
    // The keys are written in a fixed order, and "exact": true marks the layout parseSurveyLine
    // reads with parseExact.
    o.integer("left", l.cell.left).integer("right", l.cell.right).integer("points", l.points).boolean("exact", true);
    count(o, "Cr", l.broken, l.c);
    o.boolean("broken", l.broken).text("reference", notes.reference).text("compare", notes.compare);
    o.text("verdict", notes.verdict);
    play(e.full, "");
    count(o, "CrGenerator", e.brokenGenerator, e.cGenerator);
    o.boolean("brokenGenerator", e.brokenGenerator).text("compareGenerator", notes.compareGenerator);
    play(e.generator, "Generator");
    // The distance-6 readings are written only when the line has them; parseExact requires them
    // exactly when ruleDistance6 is set and the box has distance 6.
    if (l.rule6) {
        count(o, "Cr6", l.broken6, l.c6);
        o.boolean("broken6", l.broken6).text("compare6", notes.compare6).text("agrees", notes.agrees);
        play(e.full6, "6");
        count(o, "Cr6Generator", e.broken6Generator, e.c6Generator);
        o.boolean("broken6Generator", e.broken6Generator).text("compare6Generator", notes.compare6Generator);
        play(e.generator6, "6Generator");
    }
    o.integer("supportStarts", e.supportStarts).integer("generatorStarts", e.generatorStarts);
    o.integer("generatorTail", e.generatorTail).integer("generatorCycle", e.generatorCycle);
    o.integer("lengthBase", e.lengthBase).integer("lengthSpan", e.lengthSpan).integer("bSpan", e.bSpan);
    o.integer("historyLimit", e.historyLimit).boolean("ruleDistance6", l.made.ruleDistance6);
    provenance(o, l.made);
    return o.str();
}

}  // namespace

std::string surveyLineJson(const SurveyLine& l, const SurveyLineNotes& notes) {
    // An exact line takes its own layout; all other lines continue below.
    if (l.exact.exact) return exactLineJson(l, notes);
    // The keys in the order the lines have always had: files compared as
    // text (the committed results, the golden files) stay the same.
    JsonObject o;
    o.integer("left", l.cell.left).integer("right", l.cell.right).integer("points", l.points);
    o.integer("trials", l.trials);
    count(o, "Cr", l.broken, l.c);
    o.boolean("broken", l.broken).boolean("growing", l.growing);
    o.text("reference", notes.reference).text("compare", notes.compare).text("verdict", notes.verdict);
    // lastNewPattern is written only for an unbroken mask, and the ambiguity keys only for a
    // broken one. The parser enforces the same pairing for the ambiguity keys.
    if (!l.broken && l.lastNewPattern >= 0) o.integer("lastNewPattern", l.lastNewPattern);
    o.number("detectionFloor", notes.detectionFloor);
    if (l.broken && l.ambiguityTrial >= 0)
        o.integer("ambiguityTrial", l.ambiguityTrial)
            .integer("ambiguityRow", l.ambiguityRow)
            .integer("ambiguityCell", l.ambiguityCell);
    // unseenEstimate is written with three decimals, together with settled, only for a settling
    // line.
    if (l.settling) o.boolean("settled", l.settled).fixed("unseenEstimate", l.unseenEstimate, 3);
    if (l.rule6) {
        count(o, "Cr6", l.broken6, l.c6);
        o.boolean("broken6", l.broken6).text("compare6", notes.compare6).text("agrees", notes.agrees);
    }
    if (l.made.recorded) {
        const SurveyOptions& m = l.made;
        o.integer("askedTrials", m.askedTrials).boolean("untilSettled", m.untilSettled);
        if (m.untilQuiet > 0) o.integer("untilQuiet", m.untilQuiet);
        // minTrials is written only with a stop rule; a line with minTrials and no stop rule is
        // refused on reading.
        if (m.untilSettled || m.untilQuiet > 0) o.integer("minTrials", m.minTrials);
        o.boolean("ruleDistance6", m.ruleDistance6);
        provenance(o, m);
        // The test's four fields are written only when a version is, as readProvenance expects of
        // a sampled line.
        if (!m.version.empty())
            o.integer("lengthBase", m.fields.lengthBase)
                .integer("lengthSpan", m.fields.lengthSpan)
                .integer("bSpan", m.fields.bSpan)
                .integer("historyLimit", m.fields.historyLimit);
    }
    return o.str();
}

namespace {

// Tests bit 32 of either code: 33/1 has distance 6, while 31/31 does not.
bool hasDistance6(int left, int right) { return ((left | right) & 32) != 0; }

// "version" and "seed" and, with `sampled`, the test's fields; a line of
// before has none of them.
bool readProvenance(Fields& f, SurveyOptions& made, bool sampled) {
    // Without a version, "seed" is refused. A sampled line must also lack the four field keys; an
    // exact line gives those anyway.
    if (!f.has("version")) {
        // (An exact line gives its fields in any case.)
        for (const char* key : {"seed", "lengthBase", "lengthSpan", "bSpan", "historyLimit"})
            if (f.has(key) && (sampled || std::string(key) == "seed"))
                return f.fail(std::string("\"") + key + "\" without \"version\"");
        return true;
    }
    long long seed = 0;
    // The version must be a non-empty string, and the seed must lie in 0..UINT32_MAX.
    if (!f.string("version", made.version) || !f.integer("seed", 0, UINT32_MAX, seed)) return false;
    if (made.version.empty()) return f.fail("\"version\" is empty");
    made.seed = static_cast<std::uint32_t>(seed);
    if (!sampled) return true;
    long long base = 0, span = 0, bSpan = 0, limit = 0;
    // lengthSpan is bounded by 64 - lengthBase, so base + span ≤ 64; for example, base 60 allows a
    // span of 0..4.
    if (!f.integer("lengthBase", 1, 64, base) || !f.integer("lengthSpan", 0, 64 - base, span) ||
        !f.integer("bSpan", 1, INT_MAX, bSpan) || !f.integer("historyLimit", 1, model::kHistoryRows, limit))
        return false;
    made.fields = {static_cast<int>(base), static_cast<int>(span), static_cast<int>(bSpan), static_cast<int>(limit)};
    return true;
}

// The rest of an exact line, its cell, points and count read.
bool parseExact(const json& j, Fields& f, SurveyLine& r, std::string& why) {
    // What only the sampled test has, and the names of before.
    for (const char* key : {"trials", "growing", "settled", "unseenEstimate", "lastNewPattern", "detectionFloor",
                            "ambiguityTrial", "ambiguityRow", "ambiguityCell", "askedTrials", "untilSettled",
                            "untilQuiet", "minTrials", "C", "C6"})
        if (f.has(key)) {
            why = std::string("\"") + key + "\" in an exact line, which plays every start once and no trials";
            return false;
        }
    // The key is known to be present: parseSurveyLine calls this function only when the line has
    // "exact".
    const auto exactTrue = j.find("exact");
    if (!exactTrue->is_boolean() || !exactTrue->get<bool>()) {
        why = "\"exact\" is not true";
        return false;
    }
    SurveyExact& e = r.exact;
    e.exact = true;
    long long base = 0, span = 0, bSpan = 0, limit = 0;
    // generatorStarts may not exceed supportStarts; each later bound uses values already read.
    if (!f.integer("supportStarts", 1, LLONG_MAX, e.supportStarts) ||
        !f.integer("generatorStarts", 1, e.supportStarts, e.generatorStarts) ||
        !f.integer("generatorTail", 0, LLONG_MAX, e.generatorTail) ||
        !f.integer("generatorCycle", 1, LLONG_MAX, e.generatorCycle) || !f.integer("lengthBase", 1, 64, base) ||
        !f.integer("lengthSpan", 0, 64 - base, span) || !f.integer("bSpan", 1, INT_MAX, bSpan) ||
        !f.integer("historyLimit", 1, model::kHistoryRows, limit) ||
        !f.boolean("ruleDistance6", r.made.ruleDistance6))
        return false;
    e.lengthBase = static_cast<int>(base);
    e.lengthSpan = static_cast<int>(span);
    e.bSpan = static_cast<int>(bSpan);
    e.historyLimit = static_cast<int>(limit);
    r.made.recorded = true;
    // Provenance is read unsampled, since the field keys have just been read above.
    if (!readProvenance(f, r.made, false)) return false;
    // One reading's starts, seconds and witness, its keys ending in `suffix`.
    const auto play = [&](const char* suffix, bool broken, long long support, ExactPlay& p) {
        const std::string starts = std::string("starts") + suffix, seconds = std::string("seconds") + suffix,
                          witness = std::string("witness") + suffix;
        if (!f.integer(starts.c_str(), 1, support, p.starts) || !f.number(seconds.c_str(), p.seconds)) return false;
        if (p.seconds < 0) {
            why = "\"" + seconds + "\" is out of range";
            return false;
        }
        if (!broken && p.starts != support) {
            why = "\"" + starts + "\" is not every start of its support, and the mask is not broken there";
            return false;
        }
        if (broken != f.has(witness.c_str())) {
            why = broken ? "no \"" + witness + "\" for a broken mask" : "\"" + witness + "\" for a mask that is not broken";
            return false;
        }
        if (!broken) return true;
        const auto it = j.find(witness);
        if (!it->is_string() || !parseWitness(it->get<std::string>(), p.witness)) {
            why = "\"" + witness + "\" is not two starts of one pattern with two phases";
            return false;
        }
        return true;
    };
    // The full reading is checked before the generator reading; the generator's count is null
    // exactly when brokenGenerator is set.
    if (!play("", r.broken, e.supportStarts, e.full) || !f.boolean("brokenGenerator", e.brokenGenerator) ||
        !f.count("CrGenerator", e.brokenGenerator, e.cGenerator) ||
        !play("Generator", e.brokenGenerator, e.generatorStarts, e.generator) || !f.text("compareGenerator"))
        return false;
    bool any6 = false;
    for (const char* key : {"Cr6", "broken6", "compare6", "agrees", "starts6", "seconds6", "witness6", "Cr6Generator",
                            "broken6Generator", "compare6Generator", "starts6Generator", "seconds6Generator",
                            "witness6Generator"})
        any6 = any6 || f.has(key);
    // Any one of the distance-6 keys marks the line as having distance-6 readings.
    r.rule6 = any6;
    // Distance-6 readings must be present exactly when ruleDistance6 is set and the box has
    // distance 6. For example, 33/1 with ruleDistance6 needs them, while 31/31 forbids them.
    if (r.rule6 != (r.made.ruleDistance6 && hasDistance6(r.cell.left, r.cell.right))) {
        why = r.rule6 ? "a reading with distance 6 without \"ruleDistance6\" or a distance-6 box"
                      : "no reading with distance 6, with \"ruleDistance6\" and a distance-6 box";
        return false;
    }
    if (r.rule6 &&
        (!f.boolean("broken6", r.broken6) || !f.count("Cr6", r.broken6, r.c6) ||
         !play("6", r.broken6, e.supportStarts, e.full6) || !f.boolean("broken6Generator", e.broken6Generator) ||
         !f.count("Cr6Generator", e.broken6Generator, e.c6Generator) ||
         !play("6Generator", e.broken6Generator, e.generatorStarts, e.generator6) || !f.text("compare6Generator")))
        return false;
    if (f.has("verdict")) {
        // The verdict depends only on the full reading: "broken" or "exact".
        const char* expected = r.broken ? "broken" : "exact";
        const auto it = j.find("verdict");
        if (!it->is_string() || it->get<std::string>() != expected) {
            why = "\"verdict\" is not \"" + std::string(expected) + "\", as the rest of the line says";
            return false;
        }
    }
    return true;
}

}  // namespace

// One point plus the set bits of each code's low six bits: 7/3 gives 1 + 3 + 2 = 6.
int maskPoints(const SurveyCell& cell) { return 1 + std::popcount(static_cast<unsigned>(cell.left & 63)) + std::popcount(static_cast<unsigned>(cell.right & 63)); }

namespace {
bool pointsOfCell(const SurveyLine& r, std::string& why) {
    if (r.points == maskPoints(r.cell)) return true;
    why = "\"points\" is not the " + std::to_string(maskPoints(r.cell)) + " of mask " + std::to_string(r.cell.left) +
          "/" + std::to_string(r.cell.right);
    return false;
}
}  // namespace

bool parseSurveyLine(const std::string& line, SurveyLine& out, std::string* whyOut) {
    std::string ignored;
    // A null whyOut is allowed; the reason then goes to a local string that is discarded.
    std::string& why = whyOut ? *whyOut : ignored;
    json j;
    if (!flatObject(line, j, why)) return false;
    Fields f(j, why);
    SurveyLine r;
    // The presence of the key alone selects the exact layout; parseExact then requires its value
    // to be true.
    if (f.has("exact")) {
        long long left = 0, right = 0, points = 0;
        // The text keys are optional and only their type is checked. An exact line has no trials
        // and no growing.
        if (!f.integer("left", 0, 63, left) || !f.integer("right", 0, 63, right) ||
            !f.integer("points", 1, kMaxPoints, points) || !f.boolean("broken", r.broken) ||
            !f.count("Cr", r.broken, r.c) || !f.text("reference") || !f.text("compare") || !f.text("compare6") ||
            !f.text("agrees"))
            return false;
        if (!tableCell(left, right)) {
            why = "not a cell of the table (odd codes 1..39, left >= right)";
            return false;
        }
        r.cell = {static_cast<int>(left), static_cast<int>(right)};
        r.points = static_cast<int>(points);
        if (!pointsOfCell(r, why) || !parseExact(j, f, r, why)) return false;
        out = r;
        return true;
    }
    long long left = 0, right = 0, points = 0;
    // The first either() call refuses a line that has both "Cr" and "C"; the second, reached only
    // when they are not both present, names the key to read.
    if (!f.integer("left", 0, 63, left) || !f.integer("right", 0, 63, right) ||
        !f.integer("points", 1, kMaxPoints, points) || !f.integer("trials", 0, LLONG_MAX, r.trials) ||
        !f.boolean("broken", r.broken) || !f.boolean("growing", r.growing) || !f.either("Cr", "C") ||
        !f.count(f.either("Cr", "C"), r.broken, r.c) ||
        !f.text("reference") || !f.text("compare") || !f.text("compare6") || !f.text("agrees"))
        return false;
    if (!tableCell(left, right)) {
        why = "not a cell of the table (odd codes 1..39, left >= right)";
        return false;
    }
    r.cell = {static_cast<int>(left), static_cast<int>(right)};
    r.points = static_cast<int>(points);
    if (!pointsOfCell(r, why)) return false;
    // Either settling key makes both required.
    if (f.has("settled") || f.has("unseenEstimate")) {
        r.settling = true;
        if (!f.boolean("settled", r.settled) || !f.number("unseenEstimate", r.unseenEstimate)) return false;
    }
    // Any one of these keys marks a distance-6 reading; then broken6 and one count key are
    // required.
    if (f.has("Cr6") || f.has("C6") || f.has("broken6")) {
        r.rule6 = true;
        const char* c6 = f.either("Cr6", "C6");
        if (!c6 || !f.boolean("broken6", r.broken6) || !f.count(c6, r.broken6, r.c6)) return false;
    }
    // lastNewPattern must lie in 0..trials.
    if (f.has("lastNewPattern") && !f.integer("lastNewPattern", 0, r.trials, r.lastNewPattern)) return false;
    double floor = 0;
    if (f.has("detectionFloor") && !f.number("detectionFloor", floor)) return false;
    // 4.6/T with three digits, as run::floorText (a layer above) writes it.
    char expected[32];
    // The expected floor is printed with "%.3g" and read back, then compared exactly. Trials 1000
    // give "0.0046"; trials 0 give 0.
    std::snprintf(expected, sizeof expected, "%.3g", r.trials > 0 ? 4.6 / static_cast<double>(r.trials) : 0.0);
    if (f.has("detectionFloor") && floor != std::strtod(expected, nullptr)) {
        why = "\"detectionFloor\" is not 4.6 / \"trials\"";
        return false;
    }
    if (f.has("ambiguityTrial") || f.has("ambiguityRow") || f.has("ambiguityCell")) {
        long long row = 0, cell = 0;
        // Any one ambiguity key requires a broken mask and all three keys, with the trial in
        // 1..trials.
        if (!r.broken) {
            why = "an ambiguity given for a mask that is not broken";
            return false;
        }
        if (!f.integer("ambiguityTrial", 1, r.trials, r.ambiguityTrial) ||
            !f.integer("ambiguityRow", 0, INT_MAX, row) || !f.integer("ambiguityCell", 0, INT_MAX, cell))
            return false;
        r.ambiguityRow = static_cast<int>(row);
        r.ambiguityCell = static_cast<int>(cell);
    }
    // Any one option key makes askedTrials, untilSettled and ruleDistance6 required.
    if (f.has("askedTrials") || f.has("untilSettled") || f.has("untilQuiet") || f.has("ruleDistance6") ||
        f.has("minTrials")) {
        SurveyOptions& o = r.made;
        o.recorded = true;
        long long quiet = 0;
        if (!f.integer("askedTrials", 1, LLONG_MAX, o.askedTrials) || !f.boolean("untilSettled", o.untilSettled) ||
            !f.boolean("ruleDistance6", o.ruleDistance6) ||
            (f.has("untilQuiet") && !f.integer("untilQuiet", 1, kMaxQuietFactor, quiet)))
            return false;
        // An absent untilQuiet leaves quiet at 0, which means no quiet stop.
        o.untilQuiet = static_cast<int>(quiet);
        if (o.untilSettled && o.untilQuiet > 0) {
            why = "both \"untilSettled\" and \"untilQuiet\": a cell is played to one stop rule";
            return false;
        }
        // Either stop rule keeps the settling rule and gives its fields.
        const bool stopRule = o.untilSettled || o.untilQuiet > 0;
        if (stopRule && !f.integer("minTrials", 0, LLONG_MAX, o.minTrials)) return false;
        if (!stopRule && f.has("minTrials")) {
            why = "\"minTrials\" without \"untilSettled\" or \"untilQuiet\"";
            return false;
        }
        // A stop rule and the settling keys must come together.
        if (stopRule != r.settling) {
            why = std::string(o.untilQuiet > 0 ? "\"untilQuiet\"" : "\"untilSettled\"") + " and \"settled\" disagree";
            return false;
        }
        // The trials asked are played, fewer only where an ambiguity or a
        // stop rule ended the test.
        if (r.trials > o.askedTrials || (!stopRule && !r.broken && r.trials != o.askedTrials)) {
            why = "\"trials\" is not what \"askedTrials\" gives";
            return false;
        }
        if (!readProvenance(f, o, true)) return false;
    } else if (f.has("version")) {
        why = "\"version\" without the options the line was made with";
        return false;
    }
    if (f.has("verdict")) {
        // As the survey words it (run::verdictOf, a layer above): broken,
        // settled (played to a stop rule, and the settling rule held at the
        // end), growing or steady.
        const char* expected = r.broken                  ? "broken"
                               : r.settling && r.settled ? "settled"
                               : r.growing               ? "growing"
                                                         : "steady";
        const auto it = j.find("verdict");
        if (!it->is_string() || it->get<std::string>() != expected) {
            why = "\"verdict\" is not \"" + std::string(expected) + "\", as the rest of the line says";
            return false;
        }
    }
    // The result is copied out only after every check has passed.
    out = r;
    return true;
}

// Splits the text at '\n'. Blank lines (only spaces, tabs or CRs) are counted but skipped, so
// "a\n\nb" gives line numbers 1 and 3. Only the first refused line is recorded, with its 1-based
// number, byte offset and reason. Accepted lines keep their number, offset and text, including any
// trailing CR, which the JSON reader takes as white space.
SurveyLines parseSurveyLines(const unsigned char* data, std::size_t size) {
    SurveyLines out;
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::size_t at = 0;
    int number = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        const bool ended = end != std::string::npos;
        if (!ended) end = text.size();
        ++number;
        std::string line = text.substr(at, end - at);
        if (line.find_first_not_of(" \t\r") != std::string::npos) {
            // lastOpen ends up reflecting the last non-blank line, refused or accepted: true when
            // no line feed ended it.
            out.lastOpen = !ended;
            SurveyLine r;
            std::string why;
            if (!parseSurveyLine(line, r, &why)) {
                if (!out.badLine) {
                    out.badLine = number;
                    out.badStart = at;
                    out.why = std::move(why);
                }
            } else {
                out.lines.push_back(r);
                out.numbers.push_back(number);
                out.starts.push_back(at);
                out.texts.push_back(std::move(line));
            }
        }
        // After the final line, end equals the size, so at moves past the end and the loop stops.
        at = end + 1;
    }
    return out;
}

}  // namespace files
