// zoo2d3-cli script: options, the script's source, and the Qt pictures where built.
#include <iostream>
#include <sstream>
#include <string>

#include "cli/Commands.h"
#include "cli/Parse.h"
#include "cli/Script.h"
#include "files/Input.h"

#ifdef ZOO_SCRIPT_QT
#include "cli/ScriptQt.h"
#endif

namespace cli {

namespace {

int fail(const std::string& message) {
    std::cerr << "zoo2d3-cli script: " << message << '\n';
    return 2;
}

// Far more than any script a user writes: the whole script is taken before
// its first line runs, so this is what memory it may take.
constexpr std::size_t kMaxScript = std::size_t{64} << 20;

// Standard input in pieces, up to kMaxScript: false once it holds more (a
// pipe from /dev/zero never ends).
bool readScriptInput(std::istream& in, std::string& text) {
    char buf[65536];
    while (in.read(buf, sizeof buf) || in.gcount() > 0) {
        text.append(buf, static_cast<std::size_t>(in.gcount()));
        if (text.size() > kMaxScript) return false;
    }
    return true;
}

}  // namespace

int scriptCommand(const std::vector<std::string>& args) {
    std::string file = "-";
    bool fileGiven = false;
    bool checkOnly = false;
    ScriptOptions options;
    for (std::size_t k = 0; k < args.size(); ++k) {
        const std::string& a = args[k];
        if (a == "--help" || a == "-h") {
            std::cout << scriptHelp();
            return 0;
        }
        if (a == "--list") {
            if (args.size() > k + 2) return fail("--list takes at most one window name");
            const std::string form = k + 1 < args.size() ? args[k + 1] : "";
            if (fileGiven) return fail("--list takes no script");
            if (!listComponents(form, std::cout)) return fail("unknown window '" + form + "'");
            return 0;
        }
        if (a == "--steps-per-tick") {
            if (k + 1 >= args.size()) return fail("--steps-per-tick needs a value");
            if (!parseIntIn(args[++k], 1, 1000000000, options.stepsPerTick))
                return fail("--steps-per-tick takes 1..1000000000, not '" + args[k] + "'");
            continue;
        }
        if (a == "--check") {
            checkOnly = true;
            continue;
        }
        if (a.size() > 1 && a[0] == '-') return fail("unknown option " + a);
        if (fileGiven) return fail("one script at a time, not also '" + a + "'");
        file = a;
        fileGiven = true;
    }
    // A script is a regular file (or "-", standard input): a directory, a FIFO
    // or a device is refused at once. Either holds at most kMaxScript bytes.
    std::istringstream script;
    std::string text, error;
    if (file != "-") {
        if (!files::readRegularFile(file, kMaxScript, text, error)) return fail(error);
    } else if (!readScriptInput(std::cin, text)) {
        return fail("standard input holds more than a script can (" + std::to_string(kMaxScript) + " bytes)");
    }
    script.str(std::move(text));
#ifdef ZOO_SCRIPT_QT
    QtScriptPictures pictures;
    if (checkOnly) return checkScript(script, std::cerr, &pictures);
    return runScript(script, std::cout, std::cerr, &pictures, options);
#else
    if (checkOnly) return checkScript(script, std::cerr, nullptr);
    return runScript(script, std::cout, std::cerr, nullptr, options);
#endif
}

}  // namespace cli
