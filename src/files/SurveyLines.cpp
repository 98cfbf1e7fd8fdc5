#include "files/SurveyLines.h"

#include <climits>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "model/Model.h"

namespace files {

namespace {

using nlohmann::json;

constexpr int kMaxPoints = model::kMaxTablePoints;
// The factors --until-quiet takes (run::kMaxQuietFactor, a layer above).
constexpr long long kMaxQuietFactor = 1000;

bool tableCell(long long left, long long right) {
    return left % 2 == 1 && right % 2 == 1 && left >= 1 && left <= 39 && right >= 1 && right <= 39 && left >= right;
}

// The line as one flat JSON object: nothing before or after it, no key twice,
// no object or array inside.
bool flatObject(const std::string& line, json& out, std::string& why) {
    std::set<std::string> keys;
    bool nested = false, twice = false;
    std::string repeated;
    const json::parser_callback_t watch = [&](int depth, json::parse_event_t event, json& parsed) {
        if (event == json::parse_event_t::key && depth == 1 && !keys.insert(parsed.get<std::string>()).second) {
            twice = true;
            if (repeated.empty()) repeated = parsed.get<std::string>();
        }
        if ((event == json::parse_event_t::object_start && depth > 0) || event == json::parse_event_t::array_start)
            nested = true;
        return true;
    };
    out = json::parse(line, watch, /*allow_exceptions=*/false);
    if (out.is_discarded()) {
        why = "not one JSON object (malformed, or bytes after it)";
        return false;
    }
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
        v = it->get<double>();
        return true;
    }
    // A count that is null when `broken`.
    bool count(const char* key, bool broken, long long& v) {
        const auto it = j_.find(key);
        if (it == j_.end()) return missing(key);
        if (broken) {
            v = -1;
            return it->is_null() ? true : type(key, "null for a broken mask");
        }
        return integer(key, 0, INT_MAX, v);
    }
    // The key itself, or the name lines of before used for it; not both.
    const char* either(const char* key, const char* old) {
        if (has(key) && has(old)) {
            fail(std::string("both \"") + key + "\" and \"" + old + "\"");
            return nullptr;
        }
        return has(old) ? old : key;
    }
    bool text(const char* key) {
        const auto it = j_.find(key);
        return it == j_.end() || it->is_string() ? true : type(key, "a string");
    }

private:
    bool missing(const char* key) { return fail(std::string("no \"") + key + "\""); }
    bool range(const char* key) { return fail(std::string("\"") + key + "\" is out of range"); }
    bool type(const char* key, const char* what) { return fail(std::string("\"") + key + "\" is not " + what); }
    bool fail(std::string why) {
        why_ = std::move(why);
        return false;
    }
    const json& j_;
    std::string& why_;
};

}  // namespace

std::string surveyLineJson(const SurveyLine& l, const SurveyLineNotes& notes) {
    // The keys in the order the lines have always had: files compared as
    // text (the committed results, the golden files) stay the same.
    const auto yes = [](bool b) { return b ? "true" : "false"; };
    std::ostringstream s;
    s << "{\"left\": " << l.cell.left << ", \"right\": " << l.cell.right << ", \"points\": " << l.points
      << ", \"trials\": " << l.trials << ", \"Cr\": ";
    if (l.broken) s << "null";
    else s << l.c;
    s << ", \"broken\": " << yes(l.broken) << ", \"growing\": " << yes(l.growing) << ", \"reference\": \""
      << notes.reference << "\", \"compare\": \"" << notes.compare << "\", \"verdict\": \"" << notes.verdict << "\"";
    if (!l.broken && l.lastNewPattern >= 0) s << ", \"lastNewPattern\": " << l.lastNewPattern;
    s << ", \"detectionFloor\": " << notes.detectionFloor;
    if (l.broken && l.ambiguityTrial >= 0)
        s << ", \"ambiguityTrial\": " << l.ambiguityTrial << ", \"ambiguityRow\": " << l.ambiguityRow
          << ", \"ambiguityCell\": " << l.ambiguityCell;
    if (l.settling) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.3f", l.unseenEstimate);
        s << ", \"settled\": " << yes(l.settled) << ", \"unseenEstimate\": " << buf;
    }
    if (l.rule6) {
        s << ", \"Cr6\": ";
        if (l.broken6) s << "null";
        else s << l.c6;
        s << ", \"broken6\": " << yes(l.broken6) << ", \"compare6\": \"" << notes.compare6 << "\", \"agrees\": \""
          << notes.agrees << "\"";
    }
    if (l.made.recorded) {
        const SurveyOptions& o = l.made;
        s << ", \"askedTrials\": " << o.askedTrials << ", \"untilSettled\": " << yes(o.untilSettled);
        if (o.untilQuiet > 0) s << ", \"untilQuiet\": " << o.untilQuiet;
        if (o.untilSettled || o.untilQuiet > 0) s << ", \"minTrials\": " << o.minTrials;
        s << ", \"ruleDistance6\": " << yes(o.ruleDistance6);
    }
    s << "}";
    return s.str();
}

bool parseSurveyLine(const std::string& line, SurveyLine& out, std::string* whyOut) {
    std::string ignored;
    std::string& why = whyOut ? *whyOut : ignored;
    json j;
    if (!flatObject(line, j, why)) return false;
    Fields f(j, why);
    SurveyLine r;
    long long left = 0, right = 0, points = 0;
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
    if (f.has("settled") || f.has("unseenEstimate")) {
        r.settling = true;
        if (!f.boolean("settled", r.settled) || !f.number("unseenEstimate", r.unseenEstimate)) return false;
    }
    if (f.has("Cr6") || f.has("C6") || f.has("broken6")) {
        r.rule6 = true;
        const char* c6 = f.either("Cr6", "C6");
        if (!c6 || !f.boolean("broken6", r.broken6) || !f.count(c6, r.broken6, r.c6)) return false;
    }
    if (f.has("lastNewPattern") && !f.integer("lastNewPattern", 0, r.trials, r.lastNewPattern)) return false;
    double floor = 0;
    if (f.has("detectionFloor") && !f.number("detectionFloor", floor)) return false;
    if (f.has("ambiguityTrial") || f.has("ambiguityRow") || f.has("ambiguityCell")) {
        long long row = 0, cell = 0;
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
    if (f.has("askedTrials") || f.has("untilSettled") || f.has("untilQuiet") || f.has("ruleDistance6") ||
        f.has("minTrials")) {
        SurveyOptions& o = r.made;
        o.recorded = true;
        long long quiet = 0;
        if (!f.integer("askedTrials", 1, LLONG_MAX, o.askedTrials) || !f.boolean("untilSettled", o.untilSettled) ||
            !f.boolean("ruleDistance6", o.ruleDistance6) ||
            (f.has("untilQuiet") && !f.integer("untilQuiet", 1, kMaxQuietFactor, quiet)))
            return false;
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
        if (stopRule != r.settling) {
            why = std::string(o.untilQuiet > 0 ? "\"untilQuiet\"" : "\"untilSettled\"") + " and \"settled\" disagree";
            return false;
        }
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
    out = r;
    return true;
}

SurveyLines parseSurveyLines(const unsigned char* data, std::size_t size) {
    SurveyLines out;
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::size_t at = 0;
    int number = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        ++number;
        const std::string line = text.substr(at, end - at);
        if (line.find_first_not_of(" \t\r") != std::string::npos) {
            SurveyLine r;
            if (!parseSurveyLine(line, r)) {
                if (!out.badLine) out.badLine = number;
            } else {
                out.lines.push_back(r);
            }
        }
        at = end + 1;
    }
    return out;
}

}  // namespace files
