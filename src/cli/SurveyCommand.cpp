#include <cstdio>

#include "cli/Commands.h"

namespace cli {

int surveyCommand(const std::vector<std::string>&) {
    std::fprintf(stderr, "zoo2d3-cli survey: not available yet\n");
    return 2;
}

}  // namespace cli
