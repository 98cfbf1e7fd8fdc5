#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "cli/Commands.h"
#include "cli/DWork.h"
#include "cli/Parse.h"
#include "windows/Headless.h"

namespace cli {

namespace {

int fail(const std::string& message) {
    std::fprintf(stderr, "zoo2d3-cli dwork: %s\n", message.c_str());
    return 2;
}

}  // namespace

int dworkCommand(const std::vector<std::string>& args) {
    cli::DWorkOptions o;
    bool json = false;
    for (std::size_t k = 0; k < args.size(); ++k) {
        const std::string& a = args[k];
        if (a == "--json") {
            json = true;
            continue;
        }
        if (a == "--one-step-per-tick") {
            o.oneStepPerTick = true;
            continue;
        }
        if (a.rfind("--", 0) != 0) return fail("unexpected argument '" + a + "'");
        if (k + 1 >= args.size()) return fail("option " + a + " needs a value");
        const std::string& v = args[++k];
        long n = 0;
        if (a == "--points" && v == "auto") {
            o.points = 0;
            continue;
        }
        const bool known = a == "--left" || a == "--right" || a == "--trials" || a == "--points" ||
                           a == "--length-base" || a == "--length-span" || a == "--b-span" || a == "--history-limit";
        if (!known) return fail("unknown option " + a);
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
            o.lengthBase = n;
        } else if (a == "--length-span") {
            o.lengthSpan = n;
        } else if (a == "--b-span") {
            o.bSpan = n;
        } else {
            o.historyLimit = n;
        }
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
    const cli::DWorkResult r = cli::runDWork(o);
    if (isatty(2)) std::fprintf(stderr, "\r%*s\r", 40, "");
    if (json) {
        std::printf("%s\n", cli::toJson(r).c_str());
        return 0;
    }
    std::printf("trials   %lld\nNX       %lld\nTotal    %lld\n", r.trials, r.hits, r.total);
    const char* names[6] = {"=  0", "=  1", "=  2", "= -0", "= -1", "= -2"};
    for (int k = 0; k < 6; ++k) std::printf("%s     %lld\n", names[k], r.valueCounts[k]);
    for (int k = 0; k < 3; ++k) std::printf("U %d      %lld   d %lld\n", k, r.u[k], r.d[k]);
    std::printf("K1=      %lld\nK2=      %lld\n", r.k1, r.k2);
    if (!r.firstWarning.empty()) std::printf("Warning: %s\n", r.firstWarning.c_str());
    return 0;
}

}  // namespace cli
