// Any text as the survey's JSON lines (what --from reads): each line is taken
// as a result of a cell of the table or refused.
#include <cstddef>
#include <cstdint>
#include <string>

#include "cli/Survey.h"
#include "view/MaskTable.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::size_t at = 0;
    while (at <= text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        cli::SurveyResult r;
        if (cli::parseJsonLine(text.substr(at, end - at), r)) {
            if (!view::MaskTable::valid(r.cell.left, r.cell.right) || r.trials < 0) __builtin_trap();
            // What the survey writes of a line it took reads back as the same line.
            const std::string line = cli::toJsonLine(r);
            cli::SurveyResult back;
            if (!cli::parseJsonLine(line, back) || cli::toJsonLine(back) != line) __builtin_trap();
        }
        at = end + 1;
    }
    return 0;
}
