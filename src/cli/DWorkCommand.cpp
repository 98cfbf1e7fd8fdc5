#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "cli/Commands.h"
#include "cli/DWork.h"
#include "cli/DWorkText.h"
#include "cli/Parse.h"
#include "run/Inputs.h"
#include "windows/Headless.h"

namespace cli {

namespace {

int fail(const std::string& message) {
    std::fprintf(stderr, "zoo2d3-cli dwork: %s\n", message.c_str());
    return 2;
}

// The field defaults of the panel, as start-up writes them.
constexpr long kDefaultLengthBase = 20, kDefaultLengthSpan = 5;

// An option's value against the range of the field it sets: one line naming
// the option, the field and the range when it does not fit.
std::string outOfRange(const std::string& option, const run::FieldRange& r, const std::string& value) {
    return option + " (" + r.field + ") must be a whole number " + r.text() + ", not '" + value + "'";
}

}  // namespace

const char* dworkHelp() {
    return "usage: zoo2d3-cli dwork [OPTION...]\n"
           "The D Work test of one mask, played headless on a virtual clock.\n"
           "\n"
           "  --left CODE          left side of the mask, 0..63; bit d-1 is distance d (default 3)\n"
           "  --right CODE         right side of the mask, 0..63 (default 1)\n"
           "  --trials N           trials to play, at least 1 (default 1000)\n"
           "  --points auto|3..9   auto: the points \"Do from mask\" derives; a number: that \"Npoint\"\n"
           "                       item with its default offsets (default auto)\n"
           "  --length-base N      N0, the smallest ring length of a trial, 1..64 (default 20)\n"
           "  --length-span N      dN0, the spread of the ring length, 0..64-N0 (default 5)\n"
           "  --b-span N           NB, the spread of the number of B cells, at least 1 (default 7)\n"
           "  --history-limit N    C=, the row limit of a run, 1..2003 (default 2000)\n"
           "  --json               print the result as one JSON object instead of text\n"
           "  --one-step-per-tick  step as a shown picture does: the same results, slower\n"
           "  -h, --help           print this help\n"
           "\n"
           "The text starts with the mask, the offsets and the point count and ends with the\n"
           "verdict: \"Cr = C (settled)\", \"Cr \xe2\x89\xa5 C (still growing)\" (the \"=  0\" count grew during\n"
           "the last tenth of the trials) or \"broken: ambiguity in trial T at row R, cell I\".\n"
           "Exit status: 0 done, 2 bad arguments, 3 an internal error.\n";
}

int dworkCommand(const std::vector<std::string>& args) {
    cli::DWorkOptions o;
    bool json = false;
    for (std::size_t k = 0; k < args.size(); ++k) {
        const std::string& a = args[k];
        if (a == "--help" || a == "-h") {
            std::fputs(dworkHelp(), stdout);
            return 0;
        }
        if (a == "--json") {
            json = true;
            continue;
        }
        if (a == "--one-step-per-tick") {
            o.oneStepPerTick = true;
            continue;
        }
        if (a.rfind("--", 0) != 0) return fail("unexpected argument '" + a + "'");
        const bool known = a == "--left" || a == "--right" || a == "--trials" || a == "--points" ||
                           a == "--length-base" || a == "--length-span" || a == "--b-span" || a == "--history-limit";
        if (!known) return fail("unknown option " + a);
        if (k + 1 >= args.size()) return fail("option " + a + " needs a value");
        const std::string& v = args[++k];
        long n = 0;
        if (a == "--points" && v == "auto") {
            o.points = 0;
            continue;
        }
        if (!parseInt(v, n)) return fail("option " + a + " needs a whole number, not '" + v + "'");
        if (a == "--left" || a == "--right") {
            if (n < 0 || n > 63) return fail("mask code " + v + " is outside 0..63");
            (a == "--left" ? o.left : o.right) = static_cast<int>(n);
        } else if (a == "--trials") {
            if (n < 1) return fail("--trials must be at least 1");
            o.trials = n;
        } else if (a == "--points") {
            if (n < 3 || n > 9) return fail("--points must be auto or 3..9");
            o.points = static_cast<int>(n);
        } else if (a == "--length-base") {
            if (!run::testLengthBaseRange().contains(n)) return fail(outOfRange(a, run::testLengthBaseRange(), v));
            o.lengthBase = n;
        } else if (a == "--length-span") {
            o.lengthSpan = n;  // its range follows N0: checked below
        } else if (a == "--b-span") {
            if (!run::testBSpanRange().contains(n)) return fail(outOfRange(a, run::testBSpanRange(), v));
            o.bSpan = n;
        } else {
            if (!run::historyLimitRange().contains(n)) return fail(outOfRange(a, run::historyLimitRange(), v));
            o.historyLimit = n;
        }
    }
    if (o.lengthSpan) {
        const run::FieldRange r = run::testLengthSpanRange(o.lengthBase.value_or(kDefaultLengthBase));
        if (!r.contains(*o.lengthSpan)) return fail(outOfRange("--length-span", r, std::to_string(*o.lengthSpan)));
    } else if (o.lengthBase && !run::testLengthSpanRange(*o.lengthBase).contains(kDefaultLengthSpan)) {
        // The default spread would take the rings past 64 cells.
        return fail("--length-base " + std::to_string(*o.lengthBase) + " with the default --length-span " +
                    std::to_string(kDefaultLengthSpan) + " gives rings longer than 64 cells; give --length-span " +
                    run::testLengthSpanRange(*o.lengthBase).text());
    }
    if (o.points == 0) {
        const int n = cli::pointsOfMask(o.left, o.right);
        if (n < 3 || n > 9)
            return fail("mask " + std::to_string(o.left) + "/" + std::to_string(o.right) + " gives " +
                        std::to_string(n) + " points; \"Do from mask\" needs 3..9");
    }
    if (isatty(2)) {
        o.progress = [](long long done, long long total) {
            std::fprintf(stderr, "\rtrials %lld / %lld", done, total);
            std::fflush(stderr);
        };
    }
    // Whether "=  0" still grows: its count after nine tenths of the trials.
    o.checkpoint = o.trials - o.trials / 10;
    const cli::DWorkResult r = cli::runDWork(o);
    if (isatty(2)) std::fprintf(stderr, "\r%*s\r", 40, "");
    if (json) {
        std::printf("%s\n", cli::toJson(r).c_str());
        return 0;
    }
    std::fputs(toText(o, r).c_str(), stdout);
    return 0;
}

}  // namespace cli
