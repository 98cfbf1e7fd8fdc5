/*
 * Strict parsing and checking of command-line values. parseIntIn accepts only an optional sign
 * followed by digits, and lets strtoll catch overflow. splitOptionValues turns "--opt=value" into
 * two words, and didYouMean suggests the nearest known option. The job count is checked against
 * physical memory divided by kWorkerBytes, and workersFor caps the threads started by jobs, pieces
 * and cores.
 */
#include "cli/Parse.h"

#include <unistd.h>

#include <algorithm>
#include <thread>

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace cli {

bool parseIntIn(const std::string& text, long long min, long long max, long long& value) {
    if (text.empty()) return false;
    // A single leading sign is skipped so the digit scan starts after it; a sign with nothing
    // after it is refused on the next line.
    std::size_t at = (text[0] == '-' || text[0] == '+') ? 1 : 0;
    if (at == text.size()) return false;
    for (std::size_t k = at; k < text.size(); ++k)
        if (text[k] < '0' || text[k] > '9') return false;  // also a NUL inside the text
    // errno must be cleared first: strtoll sets ERANGE on overflow and leaves errno alone on
    // success.
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    if (errno == ERANGE || end != text.c_str() + text.size()) return false;
    if (v < min || v > max) return false;
    value = v;
    return true;
}

bool parseInt(const std::string& text, long& value) {
    long long v = 0;
    if (!parseIntIn(text, LONG_MIN, LONG_MAX, v)) return false;
    value = static_cast<long>(v);
    return true;
}

std::vector<std::string> splitOptionValues(const std::vector<std::string>& args) {
    std::vector<std::string> out;
    for (const std::string& a : args) {
        const std::size_t eq = a.find('=');
        // eq > 2 keeps "--=x" whole, so an option needs at least one character after the dashes.
        // Only the first '=' splits: "--a=b=c" gives "--a" and "b=c".
        if (a.rfind("--", 0) == 0 && eq != std::string::npos && eq > 2) {
            out.push_back(a.substr(0, eq));
            out.push_back(a.substr(eq + 1));
        } else {
            out.push_back(a);
        }
    }
    return out;
}

namespace {
// Letters inserted, deleted or changed to make one text the other.
std::size_t editDistance(const std::string& a, const std::string& b) {
    // Single-row edit distance: row[j] holds the distance from a's first i letters to b's first j.
    // diagonal keeps the old row[j-1] before it is overwritten. Example: "cat" against "cut" gives
    // 1.
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t up = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = up;
        }
    }
    return row[b.size()];
}
}  // namespace

std::string didYouMean(const std::string& given, const std::vector<std::string>& known) {
    std::string best;
    // Starting at 3 admits only distances 0 to 2. On ties the earlier entry of known wins, because
    // the comparison is strict.
    std::size_t bestDistance = 3;
    for (const std::string& k : known) {
        const std::size_t d = editDistance(given, k);
        if (d < bestDistance) {
            bestDistance = d;
            best = k;
        }
    }
    return best.empty() ? "" : " (did you mean " + best + "?)";
}

long long jobsTheMachineHolds() {
    const long pages = sysconf(_SC_PHYS_PAGES), size = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || size <= 0) return 1;
    // Example: 16 GiB of memory at 32 MiB per worker gives 512 workers.
    return std::max(1LL, static_cast<long long>(pages) * size / kWorkerBytes);
}

bool checkJobs(const std::string& option, long long jobs, std::string& error) {
    if (jobs < 1) {
        error = option + " must be at least 1";
        return false;
    }
    const long long most = jobsTheMachineHolds();
    if (jobs > most) {
        // Shifting by 20 turns bytes into MB: 100 jobs need about 3200 MB.
        error = option + " " + std::to_string(jobs) + " would need about " +
                std::to_string(jobs * kWorkerBytes >> 20) + " MB; this machine's memory holds at most " +
                std::to_string(most) + " workers";
        return false;
    }
    return true;
}

int workersFor(long long jobs, long long pieces) {
    const long long cores = std::max(1u, std::thread::hardware_concurrency());
    // Example: jobs 8, pieces 3 and 16 cores give 3 workers; a result below 1 (no pieces) becomes
    // 1.
    return static_cast<int>(std::max(1LL, std::min({jobs, pieces, cores})));
}

}  // namespace cli
