/*
 * Words a long command's progress and decides when to emit it. groupedNumber and durationText
 * build the parts, and progressText assembles a line from a ProgressState and the elapsed seconds.
 * ProgressReporter writes that line through an injected writer and clock. On a terminal the line
 * is overwritten with '\r' and padded, at most every quarter second; otherwise a prefixed whole
 * line goes out each interval. seldom caches a costly figure between reports.
 */
#include "cli/Progress.h"

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>

namespace cli {

namespace {
// The terminal's line is rewritten at most this often.
constexpr double kTerminalInterval = 0.25;
}  // namespace

std::string groupedNumber(long long n) {
    const std::string digits = std::to_string(n < 0 ? -n : n);
    std::string s = n < 0 ? "-" : "";
    for (std::size_t k = 0; k < digits.size(); ++k) {
        if (k > 0 && (digits.size() - k) % 3 == 0) s += ' ';
        s += digits[k];
    }
    return s;
}

std::string durationText(double seconds) {
    // The negated test also catches NaN, which is shown as "0 s".
    if (!(seconds >= 0)) seconds = 0;
    const long long s = std::llround(seconds);
    if (s < 60) return std::to_string(s) + " s";
    if (s < 3600) return std::to_string(s / 60) + " min " + std::to_string(s % 60) + " s";
    // Example: 12 345 s gives "3 h 25 min". Seconds are dropped from an hour up, and minutes from
    // a day up.
    if (s < 86400) return std::to_string(s / 3600) + " h " + std::to_string(s % 3600 / 60) + " min";
    return std::to_string(s / 86400) + " d " + std::to_string(s % 86400 / 3600) + " h";
}

std::string progressText(const ProgressState& s, double soFar) {
    std::string t = s.more.empty() ? "" : s.more + ", ";
    t.append(s.what).append(" ").append(groupedNumber(s.done));
    if (s.total > 0) {
        // A cap reads "(at most 100 000, 12 %)" and a firm total "/ 100 000 (12 %)". The
        // percentage is truncated.
        t.append(s.capped ? " (at most " : " / ").append(groupedNumber(s.total)).append(s.capped ? ", " : " (");
        t += std::to_string(static_cast<int>(100.0 * static_cast<double>(s.done) / static_cast<double>(s.total))) +
             " %)";
    }
    if (s.zeros >= 0) t.append(", \"=  0\" ").append(groupedNumber(s.zeros));
    if (s.lastNew > 0) t.append(", last new pattern at trial ").append(groupedNumber(s.lastNew));
    t.append(", ").append(durationText(soFar)).append(" so far");
    if (s.total > 0 && s.done > 0 && s.done < s.total) {
        // The time left assumes the pace so far holds: 40 s for 12 000 of 100 000 gives 40 × 88
        // 000 / 12 000 ≈ 293 s, shown as "4 min 53 s".
        const double left = soFar * static_cast<double>(s.total - s.done) / static_cast<double>(s.done);
        t.append(s.capped ? ", at most about " : ", about ").append(durationText(left)).append(" left");
    }
    return t;
}

ProgressReporter::ProgressReporter(Write write, bool terminal, double interval, Clock clock, std::string prefix)
    : write_(std::move(write)), terminal_(terminal), interval_(interval), clock_(std::move(clock)),
      prefix_(std::move(prefix)) {
    // start_ and last_ begin at construction, so the first report is due only one wait later.
    start_ = last_ = clock_();
}

bool ProgressReporter::due() const {
    const double wait = terminal_ ? kTerminalInterval : interval_;
    // A batch interval of 0 is never due; a terminal always uses its fixed quarter second.
    return wait > 0 && clock_() - last_ >= wait;
}

void ProgressReporter::write(const std::string& text) {
    last_ = clock_();
    if (!terminal_) {
        write_(prefix_ + text + "\n");
        return;
    }
    // Blanks over what a longer line left.
    const std::size_t pad = shown_ > text.size() ? shown_ - text.size() : 0;
    std::string line = "\r";
    line.append(text).append(pad, ' ');
    write_(line);
    shown_ = text.size();
}

void ProgressReporter::report(const ProgressState& s) {
    if (due()) write(progressText(s, clock_() - start_));
}

long long ProgressReporter::seldom(const std::function<long long()>& make, long long of) {
    if (!make) return -1;
    // madeAt_ starts far in the past, so the first call always makes the figure; a new of remakes
    // it at once.
    if (clock_() - madeAt_ >= kSeldom || of != madeOf_) {
        made_ = make();
        madeAt_ = clock_();
        madeOf_ = of;
    }
    return made_;
}

void ProgressReporter::note(const std::string& text) {
    if (due()) write(text);
}

void ProgressReporter::end() {
    // The whole shown line is blanked, then '\r' again, so the next output starts at the line's
    // beginning.
    if (terminal_ && shown_ > 0) write_(std::string("\r").append(shown_, ' ').append("\r"));
    shown_ = 0;
}

ProgressReporter stderrProgress(double interval, const std::string& command) {
    const auto zero = std::chrono::steady_clock::now();
    // Descriptor 2 is standard error. The writer flushes after each piece, so a rewritten line
    // shows at once, and the clock counts seconds from this call.
    return ProgressReporter(
        [](const std::string& text) {
            std::fputs(text.c_str(), stderr);
            std::fflush(stderr);
        },
        isatty(2) != 0, interval,
        [zero] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - zero).count(); },
        "zoo2d3-cli " + command + ": ");
}

}  // namespace cli
