#pragma once
// A survey line's cell as the table of masks shows it: the window with
// survey results and the survey's picture read the lines the same way.
#include "files/SurveyLines.h"
#include "view/MaskTable.h"

namespace windows {

// The measured cell of a line: its readings, trials, stop rule and, of an
// exact line, its counts over the generator's cycle and a broken reading's
// witness in words.
view::MeasuredCell measuredCell(const files::SurveyLine& line);

}  // namespace windows
