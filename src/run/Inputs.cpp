/*
 * Checks the text typed into numeric fields against each field's range and words the refusal.
 * wholeNumberIn accepts only optional blanks, an optional sign and digits. The range functions
 * name each field and its bounds. firstRefusal returns the first field, in the order given, whose
 * text fails.
 */
#include "run/Inputs.h"

#include <cerrno>
#include <cstdlib>

namespace run {

std::string FieldRange::text() const {
    // INT32_MAX stands for no upper bound, so the NB range reads "of at least 1".
    if (max >= INT32_MAX) return "of at least " + std::to_string(min);
    return "from " + std::to_string(min) + " to " + std::to_string(max);
}

std::optional<long long> wholeNumberIn(const std::string& text, long long min, long long max) {
    // Spaces and tabs are trimmed at both ends. One sign is allowed, then digits only. " -12 "
    // gives -12, while "", "+" and "1.5" are refused.
    std::size_t begin = 0, end = text.size();
    while (begin < end && (text[begin] == ' ' || text[begin] == '\t')) ++begin;
    while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t')) --end;
    std::size_t at = begin;
    if (at < end && (text[at] == '-' || text[at] == '+')) ++at;
    if (at == end) return std::nullopt;
    for (std::size_t k = at; k < end; ++k)
        if (text[k] < '0' || text[k] > '9') return std::nullopt;
    const std::string digits = text.substr(begin, end - begin);
    errno = 0;
    char* stop = nullptr;
    const long long v = std::strtoll(digits.c_str(), &stop, 10);
    // Overflow is refused rather than clamped to the limits of long long.
    if (errno == ERANGE || stop != digits.c_str() + digits.size()) return std::nullopt;
    if (v < min || v > max) return std::nullopt;
    return v;
}

std::string refusalText(const FieldRange& r) { return r.field + " must be a whole number " + r.text(); }

FieldRange ringLengthRange() { return {"Length =", 1, model::kCells}; }
FieldRange testLengthBaseRange() { return {"N0", 1, model::kCells}; }
FieldRange testLengthSpanRange(long long base) {
    // The span keeps base + span within the cells. A base outside 1 .. kCells falls back to kCells
    // - 1.
    const long long most = base >= 1 && base <= model::kCells ? model::kCells - base : model::kCells - 1;
    return {"dN0", 0, most};
}
FieldRange testBSpanRange() { return {"NB", 1, INT32_MAX}; }
FieldRange bCellsRange() { return {"NB=", 0, INT32_MAX}; }
FieldRange historyLimitRange() { return {"C=", 1, model::kHistoryRows}; }
FieldRange offsetRange(int k) {
    // Offsets are numbered from 1 in the text, while k counts from 0.
    return {"offset " + std::to_string(k + 1), -(model::kCells - 1), model::kCells - 1};
}

std::optional<Refusal> firstRefusal(const std::vector<FieldText>& fields) {
    for (const FieldText& f : fields)
        if (!wholeNumberIn(f.text, f.range.min, f.range.max)) return Refusal{f.index, refusalText(f.range)};
    return std::nullopt;
}

}  // namespace run
