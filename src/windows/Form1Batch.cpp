// The batches of the main window: the lambda batch ("zap lambdX", Timer10),
// the parameter sweep of "Make table" (Timer9) and the Qhist batch (Timer7).
#include <filesystem>

#include "files/Input.h"
#include "files/Missing.h"
#include "files/PointsFile.h"
#include "files/ResultFiles.h"
#include "run/Lambda.h"
#include "run/Sweep.h"
#include "windows/TForm1.h"

namespace windows {

namespace {
std::string num(long long v) { return std::to_string(v); }
using files::cannotCreate;
}  // namespace

// Closes whatever batch files are still open when the form goes away.
TForm1::OpenFiles::~OpenFiles() {
    close(lambd);
    for (std::FILE*& f : logs) close(f);
    close(qhist);
}

// Skips null pointers and resets the pointer to null, so closing twice does nothing.
void TForm1::OpenFiles::close(std::FILE*& f) {
    if (f) std::fclose(f);
    f = nullptr;
}

// The file is first written with empty content and then opened for appending. A failed write
// returns nullptr without opening anything.
std::FILE* TForm1::OpenFiles::create(const std::string& path) {
    if (!files::writeFile(path, {})) return nullptr;
    return std::fopen(path.c_str(), "ab");
}

// ---- the lambda batch ---------------------------------------------------------

void TForm1::zaplambdX1Click() {
    // The handler runs after the check mark has toggled, so unchecked means the user just switched
    // it off.
    if (!zaplambdX1.checked()) {
        // Unchecked by hand: the batch ends as "Stop" would end it.
        Timer10.setEnabled(false);
        Timer101.setChecked(false);
        return;
    }
    const std::string refusal = run::lambdaRefusal(Edit26.value(), Edit27.value());
    if (!refusal.empty()) {
        zaplambdX1.setChecked(false);
        StatusBar1.setSimpleText(refusal);
        return;
    }
    // Batch mode is switched on, and its click handler run, only when it is not already on.
    if (!Timer101.checked()) {
        Timer101.setChecked(true);  // batch mode, its statistics cleared
        Timer101Click();
    }
    Timer10.setEnabled(true);
}

// Each tick plays one trial and then disables its own timer.
void TForm1::Timer10Timer() {
    const long lo = Edit26.value(), hi = Edit27.value();
    // The fields may have been changed since the batch began.
    const std::string refusal = run::lambdaRefusal(lo, hi);
    if (!refusal.empty()) {
        Timer10.setEnabled(false);
        zaplambdX1.setChecked(false);
        Timer101.setChecked(false);
        StatusBar1.setSimpleText(refusal);
        return;
    }
    const run::LambdaTrial t = run::drawLambdaTrial(m.random, static_cast<int>(lo), static_cast<int>(hi));
    m.cellWidth = m.cellHeight = t.cellSize;
    Edit1.setText(num(t.length));
    // The drawn length is stored in the model directly instead of relying on the edit's text
    // change to store it.
    m.ringLength = m.squareRows = m.squareCols = t.length;  // also when the text stood already
    Edit7.setText(num(t.nb));
    m.bCellsWanted = t.nb;
    Button58Click();
    Button6Click();
    Timer10.setEnabled(false);
}

// ---- the sweep --------------------------------------------------------------------

std::string TForm1::writeSweepTables() {
    // Tables are written in order, stopping at the first failure. The result is that table's path,
    // or empty when every table was written.
    for (files::SweepTable t : files::kSweepTables) {
        const std::string path = files::localPath(files::sweepTableName(t));
        if (!files::writeFile(path, files::sweepTableText(m, t))) return path;
    }
    return {};
}

void TForm1::Maketable1Click() {
    const std::string refusal = run::sweepRefusal(m);
    if (!refusal.empty()) {
        StatusBar1.setSimpleText(refusal);
        return;
    }
    // The tables go to dataN, which must exist: say so now, not after the runs.
    if (!std::filesystem::is_directory("dataN")) {
        StatusBar1.setSimpleText(cannotCreate(files::localPath(files::sweepTableName(files::SweepTable::Count))));
        return;
    }
    run::startSweep(m);
    // The flag is set only after startSweep has prepared the sweep.
    m.sweepActive = 1;
    Timer9.setEnabled(true);
}

void TForm1::Timer9Timer() {
    run::SweepCursor at;
    // The sweep ends when it is inactive or when sweepCursor finds no cell for this run number.
    if (!m.sweepActive || !run::sweepCursor(m, m.sweepRun, at)) {
        // Every run is done: the tables with all their rows.
        Timer9.setEnabled(false);
        // A tick after Conec1Click has stopped the sweep returns without writing the tables again.
        if (!m.sweepActive) return;
        m.sweepActive = 0;
        // Setting sweepRow to sweepRows makes the final write include every row.
        m.sweepRow = m.sweepRows;
        const std::string failed = writeSweepTables();
        StatusBar1.setSimpleText(failed.empty() ? "Make table: " + num(m.sweepRun) + " runs" : cannotCreate(failed));
        return;
    }
    m.sweepRow = at.row;
    m.sweepCol = at.col;
    m.sweepTrial = at.trial;
    // The cursor counts from the minimums: row 0 is length sweepLmin, and column 0 is sweepNBmin B
    // cells.
    const int length = at.row + m.sweepLmin, nb = at.col + m.sweepNBmin;
    m.ringLength = length;
    Edit5.setText(num(length));
    m.bCellsWanted = nb;
    Edit7.setText(num(nb));
    // The first trial of a cell clears whatever that cell held before.
    if (at.trial == 0) run::clearSweepCell(m, at.col, at.row);
    const std::int32_t lastTime = m.stepCount;
    Button7Click();
    Button58Click();
    std::string failed;
    // The tables are also written when a row begins (trial 0, column 0), so partial results reach
    // the disk during the sweep.
    if (at.trial == 0 && at.col == 0) failed = writeSweepTables();  // a new row begins
    StatusBar1.setSimpleText(failed.empty() ? num(m.sweepRun) + " " + num(at.trial) + " " + num(at.col) + " " +
                                                  num(at.row) + " " + num(lastTime) + " "
                                            : cannotCreate(failed));
    ++m.sweepRun;
    // Timer1 plays the run, and Timer9 stays off until sweepRunEnded enables it again.
    Timer1.setEnabled(true);
    Timer9.setEnabled(false);
}

void TForm1::sweepRunEnded(std::int32_t runLength) {
    // Records the finished run's length and its B-state count before the next tick is allowed.
    run::addSweepRun(m, runLength, m.primaryStateCount[model::B]);
    Timer9.setEnabled(true);
}

// Writes the tables without stopping the sweep.
void TForm1::PConec1Click() {
    const std::string failed = writeSweepTables();
    if (!failed.empty()) StatusBar1.setSimpleText(cannotCreate(failed));
}

// Writes the tables, then stops both timers and the sweep.
void TForm1::Conec1Click() {
    const std::string failed = writeSweepTables();
    Timer1.setEnabled(false);
    Timer9.setEnabled(false);
    m.sweepActive = 0;
    Button7Click();
    if (!failed.empty()) StatusBar1.setSimpleText(cannotCreate(failed));
}

// ---- the Qhist batch ----------------------------------------------------------------

void TForm1::WriteQhistanyn1Click() {
    static const char* const names[4] = {"LOG\\isc.log", "LOG\\f3.log", "LOG\\f6.log", "LOG\\nb.log"};
    std::array<std::FILE*, 4> made{};
    // All four logs are created before any old one is replaced. If one fails, the ones already
    // made are closed and the old logs stay as they were.
    for (int k = 0; k < 4; ++k) {
        const std::string path = files::localPath(names[k]);
        made[k] = OpenFiles::create(path);
        if (!made[k]) {
            for (std::FILE*& f : made) OpenFiles::close(f);
            StatusBar1.setSimpleText(cannotCreate(path));
            return;
        }
    }
    for (int k = 0; k < 4; ++k) {
        OpenFiles::close(openFiles.logs[k]);
        openFiles.logs[k] = made[k];
    }
    m.qhistMode = 1;
    m.qhistTrial = 0;
    m.qhistLimit = m.batchRunLimit;
    Timer7.setEnabled(true);
}

void TForm1::WriteQhist1Click() {
    const std::string points = files::localPath("8r50\\8r.dat");
    files::Bytes bytes;
    std::string problem;
    if (files::loadFile(points, files::kMaxPointsFile, bytes, problem) != files::Loaded::Ok) {
        StatusBar1.setSimpleText(problem);
        return;
    }
    const std::string out = files::localPath("8r50\\L4.dat");
    std::FILE* f = OpenFiles::create(out);
    if (!f) {
        StatusBar1.setSimpleText(cannotCreate(out));
        return;
    }
    const std::vector<std::int32_t> firsts = files::parseQhistPoints(bytes.data(), bytes.size());
    // Copies up to the shorter of the two lengths; any further values keep their previous
    // contents.
    for (std::size_t k = 0; k < firsts.size() && k < m.qhistValues.size(); ++k) m.qhistValues[k] = firsts[k];
    OpenFiles::close(openFiles.qhist);
    openFiles.qhist = f;
    m.qhistMode = 8;
    m.qhistTrial = 0;
    m.qhistLimit = static_cast<std::int32_t>(m.qhistValues.size());
    Timer7.setEnabled(true);
}

// Alternates with Timer1: each tick starts a run and hands over to Timer1 until the limit.
void TForm1::Timer7Timer() {
    Button8Click();
    if (m.qhistMode == 8) {
        // The next group of the points file through the square rule window's
        // read command, then the stored freeze mask.
        m.readingIndex = m.qhistTrial;
        if (auto* read = dynamic_cast<ui::Button*>(form15 ? form15->find("Button3") : nullptr)) read->click();
        Readmask1Click();
    } else {
        Button58Click();
    }
    // Trials run from 0 up to the limit. With a limit of 3, the ticks at trials 0, 1 and 2 start
    // runs and the next tick ends the batch.
    if (m.qhistTrial < m.qhistLimit) {
        ++m.qhistTrial;
        Timer1.setEnabled(true);
        Timer7.setEnabled(false);
        return;
    }
    Timer1.setEnabled(false);
    Timer7.setEnabled(false);
    endQhist();
}

// Closes only the files belonging to the active mode, then clears the mode.
void TForm1::endQhist() {
    if (m.qhistMode == 8) OpenFiles::close(openFiles.qhist);
    if (m.qhistMode == 1)
        for (std::FILE*& f : openFiles.logs) OpenFiles::close(f);
    m.qhistMode = 0;
}

}  // namespace windows
