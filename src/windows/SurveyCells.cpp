/*
 * Converts one survey file line into the cell the mask table draws, copying its readings, trials
 * and settling figures. It also works out whether the run was capped before it fell quiet. The
 * generator counts and witness texts are filled in only for exact lines.
 */
#include "windows/SurveyCells.h"

#include "run/Verdict.h"

namespace windows {

view::MeasuredCell measuredCell(const files::SurveyLine& l) {
    view::MeasuredCell m;
    m.left = l.cell.left;
    m.right = l.cell.right;
    m.points = l.points;
    m.c = l.c;
    m.broken = l.broken;
    m.growing = l.growing;
    m.trials = l.trials;
    m.settling = l.settling;
    m.settled = l.settled;
    m.unseenEstimate = l.unseenEstimate;
    m.untilQuiet = l.made.untilQuiet;
    // Capped is derived from the broken reading, the trials run and asked, the last new pattern
    // and the quiet threshold.
    m.capped = run::cappedBeforeQuiet(l.broken, l.trials, l.made.askedTrials, l.lastNewPattern, l.made.untilQuiet);
    m.rule6 = l.rule6;
    m.c6 = l.c6;
    m.broken6 = l.broken6;
    const files::SurveyExact& e = l.exact;
    // On a line that is not exact, these fields keep their defaults in MeasuredCell.
    if (e.exact) {
        m.exact = true;
        m.cGenerator = e.cGenerator;
        m.brokenGenerator = e.brokenGenerator;
        m.c6Generator = e.c6Generator;
        m.broken6Generator = e.broken6Generator;
        m.supportStarts = e.supportStarts;
        m.generatorStarts = e.generatorStarts;
        if (e.full.witness.given) m.witness = files::witnessText(e.full.witness);
        if (e.full6.witness.given) m.witness6 = files::witnessText(e.full6.witness);
    }
    return m;
}

}  // namespace windows
