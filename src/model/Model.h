#pragma once
// The one shared state of the program: both layers of the ring, their clocks,
// the history matrices, the counters and the random generator. Capacities are
// fixed; nothing is allocated after construction.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace model {

constexpr int kCells = 64;          // room of every ring row
constexpr int kHistoryRows = 2003;  // rows of the history matrices
constexpr int kPlacements = 4900;   // entries of the random placement lists
constexpr int kSquarePlane = 2 * kCells + 4;  // planes are addressed row + col (+3)
constexpr int kMinPoints = 3;
constexpr int kMaxPoints = 9;       // resolution tables of the desktop program
constexpr int kMaxTablePoints = 11; // larger tables, made on demand by the survey
constexpr int kOffsets = 11;

enum CellState : std::uint8_t { C = 0, B = 1, A = 2 };

using Row = std::array<std::uint8_t, kCells>;
using ByteMatrix = std::array<std::array<std::uint8_t, kCells>, kHistoryRows>;
using IntMatrix = std::array<std::array<std::int32_t, kCells>, kHistoryRows>;

// The C library's classic rand(): s = s * 22695477 + 1, result bits 16..30.
class Random {
public:
    std::uint32_t state = 1;
    int next() {
        state = state * 22695477u + 1u;
        return static_cast<int>((state >> 16) & 0x7FFF);
    }
    // Reseed from the wall clock (seconds) and make one draw.
    void reseed(std::uint32_t seconds) {
        state = seconds;
        next();
    }
};

// Clamp a length that arrives from outside (typed, loaded, drawn) to the rows.
inline std::int32_t clampLength(long long n) {
    return n < 1 ? 1 : (n > kCells ? kCells : static_cast<std::int32_t>(n));
}

struct Model;
// The cells of the ring a loop may visit: the length kept inside the rows.
inline int usedLength(const Model& m);

// The model is made of parts named for what they hold; a routine that needs
// one part takes that part. The field names are the program's own data names,
// so `m.ringLength` reads the same whichever part holds it.

// Sizes and the parameters of a new configuration.
struct Sizes {
    std::int32_t ringLength = 10;
    std::int32_t squareRows = 10;
    std::int32_t squareCols = 10;
    std::int32_t stepsPerRun = 6;
    std::int32_t cCellsWanted = 0;
    std::int32_t bCellsWanted = 1;
};

// Both layers of the ring, their clocks and where they stand in a run.
struct Ring {
    Row primaryRow{}, primaryNext{}, dualRow{}, dualNext{}, initialRow{};
    Row primarySnapshot{}, dualSnapshot{};
    std::uint8_t primarySnapshotTaken = 0, dualSnapshotTaken = 0;

    // Per-cell clocks.
    std::array<std::int32_t, kCells> cellBalance{}, cellTime{}, dualCellBalance{}, dualCellTime{};

    // Run state.
    std::int32_t stepCount = 0;
    std::uint8_t reverseCounting = 0;
    std::int32_t passCounter = -25;
    std::uint8_t primaryDone = 0, dualDone = 0;
    std::int32_t primaryDoneStep = 0, dualDoneStep = 0;
    std::uint8_t doneAtThree = 0;
    std::array<std::int32_t, 3> primaryStateCount{}, dualStateCount{};
    std::uint8_t snapshotsDisjoint = 0, snapshotInvertsInitial = 0;
    std::int32_t predictionDepth = 0;
};

// The counts of the batch mode ("Timer10").
struct BatchStats {
    std::int32_t batchRunLimit = 1000;
    std::int32_t batchStepLimit = 1000000;
    std::int32_t batchCount = 0, batchOverStepLimit = 0, batchBalancedCount = 0, batchUnbalancedCount = 0;
    std::int32_t batchBalance1Count = 0, batchBalance1StepSum = 0;
    std::int32_t batchBalance2to4Count = 0, batchBalance2to4StepSum = 0;
    std::int32_t batchBalance5upCount = 0, batchBalance5upStepSum = 0;
    std::int32_t batchNotInvertedCount = 0, batchNotInvertedStepSum = 0;
    std::int32_t batchInvertedAtThreeCount = 0;
    std::int32_t batchInvertedEvenCount = 0, batchInvertedEvenStepSum = 0;
    std::int32_t batchInvertedOddCount = 0, batchInvertedOddStepSum = 0;
    std::int32_t snapshotOverlapCount = 0, balanceAsymmetryCount = 0, timeMismatchCount = 0;
    // Zero every count (the limits stay).
    void clearCounts() {
        const auto runLimit = batchRunLimit, stepLimit = batchStepLimit;
        *this = BatchStats{};
        batchRunLimit = runLimit;
        batchStepLimit = stepLimit;
    }
};

// The history matrices the run records, by clock row and cell.
struct History {
    ByteMatrix historyA{}, historyC{};
    ByteMatrix dualHistoryA{}, dualHistoryC{};
    IntMatrix historyCStep{}, dualHistoryCStep{};
    std::int32_t historyLimit = 2000;
    // The part of the matrices written since the last reset (rows and cell
    // columns), so that a reset costs what a run wrote.
    std::int32_t historyRowsUsed = kHistoryRows;
    std::int32_t historyColsUsed = kCells;
    void noteHistory(int row, int cols) {
        if (row + 1 > historyRowsUsed) historyRowsUsed = row + 1;
        if (cols > historyColsUsed) historyColsUsed = cols;
    }
};

// Where the picture puts the cells.
struct DrawGeometry {
    std::int32_t cellWidth = 30, cellHeight = 30, drawOffsetX = 300, drawOffsetY = 0;
    std::int32_t panelStride = 350, timeOrigin = 0, shiftRows = 0;
};

// Plot scale of the stroke-font and chart drawings.
struct PlotScale {
    double plotScaleX = 0.8, plotScaleY = 0.8, plotZoom = 1.0;
    double plotShiftX = 0, plotShiftY = 0, plotOriginX = 0, plotOriginY = 0;
    std::uint32_t plotPenColor = 0;
};

// Random placement lists of a new configuration.
struct Placements {
    std::array<std::int16_t, kPlacements> cCellPositions{}, bCellPositions{}, bCellRows{}, cCellRows{};
    std::int32_t cCellCount = 0, bCellCount = 0;
};

// Square lattice plane (addressed row + col).
struct SquareLattice {
    std::array<std::uint8_t, kSquarePlane> squareCells{};
    std::array<std::uint8_t, kSquarePlane> squareShadow{};
    std::array<std::int32_t, kSquarePlane> squareCounts{};
};

// The rule table of the rule tools.
struct RuleTables {
    std::array<std::uint8_t, 1125> rcaRule{};
};

// The prediction theory: the phase matrix and the resolution tables.
struct TheoryTables {
    std::array<std::array<std::int16_t, kCells>, kHistoryRows> phaseMatrix{};
    std::int32_t testPointCount = 4;
    std::array<std::int32_t, kOffsets> testOffsets{-2, -1, 0, 1};
    // testTables[n] holds 6^n entries, 255 = unseen; [3] .. [9] exist from the
    // start, [10] and [11] only once the survey asks for them.
    std::array<std::vector<std::uint8_t>, kMaxTablePoints + 1> testTables;
    // Running counts of each table, kept as entries are stored, so that an
    // evaluation need not walk 6^n entries.
    struct TableStats {
        std::int32_t total = 0;
        std::array<std::int32_t, 6> counts{};
        std::array<std::int32_t, 3> u{};
    };
    std::array<TableStats, kMaxTablePoints + 1> tableStats{};
    // Counts the times each table was made or cleared: what was learnt of a
    // table's entries holds while this stands.
    std::array<std::uint32_t, kMaxTablePoints + 1> tableMade{};
    std::array<std::int32_t, 6> testValueCounts{};
    std::int32_t previousTotal = 0, previousDepth = 0;
    std::array<std::int32_t, 3> previousU{};

    // The table of n points, made (all unseen) when it does not exist yet.
    std::vector<std::uint8_t>& table(int points);
};

// The D Work test's trial parameters and counters.
struct DWorkTest {
    std::uint8_t testRunning = 0;
    std::int32_t testLengthBase = 20, testLengthSpan = 5, testBSpan = 7;
    std::int32_t testTrialCount = 0, testHitCount = 0;
};

// ---- ring experiments: marker theory, freeze mask, pens ----------------------
constexpr int kMarkerRows = kHistoryRows + 1;  // row r + 1 answers history row r

// The marker theory's tables: per time row and cell the marker code (0 none,
// 1 left mover, 2 right mover, 3 both, 4 collision, 5 drawn as a red ring),
// where a row has a marker, and the meeting marks of a row.
struct MarkerTables {
    std::array<std::array<std::int16_t, kCells>, kMarkerRows> theoryCode{};
    std::array<std::array<std::uint8_t, kCells>, kMarkerRows> theoryMark{};
    std::array<std::array<std::uint8_t, kCells>, kMarkerRows> edgeMarkLeft{}, edgeMarkRight{};
    std::array<std::uint8_t, kCells> splitFlag{};
    std::int32_t theoryRow = 0;  // the row n the single marker steps work on
    // Rows 1 .. markerRowsUsed may hold a code or a mark; the rows above are
    // clear, so the per-trial reset costs what a pass wrote.
    std::int32_t markerRowsUsed = 0;
};

// The freeze mask over the square lattice (addressed row + col): per cell a
// level, 0 = not frozen; its working copy; whether a timed pass is pending.
struct FreezeMask {
    std::array<std::uint8_t, kSquarePlane> freezeMask{}, freezeWork{};
    std::uint8_t freezeArmed = 0;
};

// The pens of the feeding view ("pen C", "pen Afr").
struct Pens {
    std::int32_t penC = 1, penAfr = 5;
};
// ---- end of ring experiments -----------------------------------------------------

// ---- rules: the rule tools' tables and the improvement loop ---------------------
// Beside the rule table `rcaRule`: its marking table, the N matrix of counters
// (one per entry, flat order), the weight profiles of the random-rule commands
// (per column S3·9 + S4 and per row S1·5 + S2) and where those start.
struct RuleEdit {
    std::array<std::uint8_t, 1125> rcaMask{};
    std::array<std::int32_t, 1125> rcaCount{};
    std::array<double, 45> columnWeight{};
    std::array<double, 25> rowWeight{};
    std::int32_t randomBeginX = 120, randomBeginY = 82;
};

constexpr int kImproveList = 5000;

// The improvement loop: the stored improvement files, the entry a trial
// changed (`NTimpr`), the value it is judged by (`Vcrit`), whether the last
// trial is kept, and the settings of the improve window.
struct Improvement {
    std::int32_t improveFileCount = 0;
    std::array<std::int32_t, kImproveList> improveTrialList{}, improveVcritList{};
    std::int32_t NTimpr = 0, Vcrit = 0;
    std::uint8_t improveAccepted = 0;
    // 0 idle; 1 between "DO" and the last entry ("Begin" ends it); 2 while the
    // run of a trial goes (only the end of that run judges the trial); 3 while
    // the run "Begin" started goes, 4 while the loop measures the base rule.
    std::uint8_t improveRunning = 0;
    std::int32_t improveTrials = 0;   // trials since "DO"
    std::int32_t improveBaseline = -1;       // the base rule's run from "Center"; -1 not yet measured
    std::int32_t improveTrialsSinceKept = 0;  // trials since the last kept one
    std::int32_t improveStart = 0, timeCrit = 100, timeAll = 600;
    std::int32_t critCountA = 0, critCountB = 0, critCountC = 0;
};
// ---- end of rules ------------------------------------------------------------------

// ---- square lattice: cycle run, plane files, points --------------------------------
constexpr int kSquareSide = kCells;  // the lattice follows the length, at most 64
// The lattice of the cycle run: every (row, col) has its own cell, at
// [row][col], and its own next state. The plane of SquareLattice
// (addressed row + col) stays what the placement routines, the plane files,
// Reverse and the freeze mask address; see squareCell and projectLattice.
struct SquareRun {
    std::array<std::array<std::uint8_t, kSquareSide>, kSquareSide> latticeCells{}, latticeNext{};
    std::int32_t cycleCount = 0;
    std::int32_t series70Index = 0;   // which "CA/ca70*.dat" the 70-series reads
    std::int32_t noiseCount = 0;      // exchanges of A and B the noisy plane readers make
    std::uint8_t paradoxByte = 0;     // "CA/caPAR.dat"
    std::int32_t readingIndex = 0;    // groups of the points file skipped
};
// ---- end of square lattice -------------------------------------------------------

// ---- result files and batches: the sweep, series, count tables, river planes ----
constexpr int kSweepSize = 100;          // rows (lengths) and columns (NB) of the sweep tables
constexpr int kNakSize = 70;             // the count tables and river planes are 70 x 70
constexpr int kRiverPlane = kNakSize * kNakSize;
constexpr int kRiverPlanes = 2003;       // planes of riverPlanes, by time
constexpr int kSeriesEntries = 100000;   // entries of the series lists

// The parameter sweep of "Make table": the tables by [column = NB][row = length],
// the settings, and the cursor of the sweep.
struct Sweep {
    using IntTable = std::array<std::array<std::int32_t, kSweepSize>, kSweepSize>;
    using RealTable = std::array<std::array<double, kSweepSize>, kSweepSize>;
    IntTable sweepCount{}, sweepTimeSum{}, sweepBSum{};
    RealTable sweepTimeDev{}, sweepBDev{};
    // Sums of squares of the run times and B counts, for the deviations.
    RealTable sweepTimeSquares{}, sweepBSquares{};
    std::int32_t sweepRows = 0, sweepCols = 0;
    std::int32_t sweepRow = 0, sweepCol = 0, sweepTrial = 0, sweepRun = 0;
    std::int32_t sweepLmin = 50, sweepLmax = 150, sweepNBmin = 3, sweepNBmax = 11, sweepTrials = 10;
    // 1 from "Make table" until the sweep ends or "Conec": every run that ends
    // is counted into the tables and the next one is prepared.
    std::uint8_t sweepActive = 0;
};

// The series of the "KiyFile" commands: two integer lists read from a
// "UU" or "OU" file, their length, and the name of the output files.
struct SeriesLists {
    std::array<std::int32_t, kSeriesEntries> seriesA{}, seriesB{};
    std::int32_t seriesLength = 0;
    std::string seriesName = "e0";
};

// The count tables of "NEW" (70 x 70, row-major) and the river planes
// (70 x 70 bytes per time step).
struct CountTables {
    std::array<std::int32_t, kRiverPlane> tableBLx{}, tableBLy{}, tableLIx{}, tableLIy{};
    std::vector<std::uint8_t> riverPlanes = std::vector<std::uint8_t>(std::size_t{kRiverPlanes} * kRiverPlane);
};
// The Qhist batch (Timer7): its mode (0 none, 1 any n, 8 the points file of
// eight B cells), the trials counted and their limit, the first value of each
// group of the points file.
struct QhistBatch {
    std::int32_t qhistMode = 0, qhistTrial = 0, qhistLimit = 0;
    std::array<std::int32_t, 50> qhistValues{};
};
// ---- end of result files and batches ---------------------------------------------

// ---- video frames and the period-6 windows ---------------------------------------
constexpr int kFrameTemplateBytes = 256000;  // the head of a frame, taken from its template
constexpr int kVideoTicks = 20000;           // entries of framesPerTick
constexpr int kT6Trace = 100000;             // entries of each period-6 trace
constexpr int kT6Levels = 20000;             // entries of each class of the level tables
constexpr int kT6Count = 250;                // entries of the period-6 count table

// The video recorder: the frame size, the head of the frame file, the frame
// and tick counters, the frames written per tick; the settings of the "Y"
// window (the frame rectangle and the drawing parameters it edits).
struct Video {
    std::int32_t frameWidth = 512, frameHeight = 512;
    std::array<std::uint8_t, kFrameTemplateBytes> frameTemplate{};
    std::int32_t frameNumber = 0, videoTick = 0;
    std::array<std::int32_t, kVideoTicks> framesPerTick{};
    std::int32_t loadFrameOffset = 0;  // "Ris Load": three times the stored picture's number
    std::int32_t frameBoxLeft = 0, frameBoxTop = 0, frameBoxRight = 0, frameBoxBottom = 0;
    std::int32_t drawStepLimit = 2526, colourModulus = 3;
    std::int32_t leftMouseFactor = 6, rightMouseFactor = 100;
    std::int32_t frameMarkX = 176, frameMarkY = 352;
};

// The period-6 experiments' series and tables, and the settings of "T6 Graf".
struct Period6 {
    std::array<std::int32_t, kT6Trace> t6TraceA{}, t6TraceB{}, t6TraceC{}, t6TraceD{}, t6TraceE{};
    std::array<std::array<std::int32_t, kT6Levels>, 3> t6Level0{}, t6Level1{};
    std::array<std::int32_t, kT6Count> t6Count{};
    std::int32_t t6Threshold = 10000, t6Begin = 0, t6End = 800, t6Begin2 = 0, t6End2 = 800;
    std::int32_t t6Parameter = 8;  // the main window's parameter that "T6 Graf" sets (its Edit10)
};
// ---- end of video frames and the period-6 windows -------------------------------

struct Model : Sizes, Ring, BatchStats, History, DrawGeometry, PlotScale, Placements, SquareLattice,
               RuleTables, TheoryTables, DWorkTest, MarkerTables, FreezeMask, Pens, SquareRun,
               Sweep, SeriesLists, CountTables, QhistBatch, RuleEdit, Improvement, Video, Period6 {
    Model();
    Random random;
};

inline int usedLength(const Model& m) {
    return m.ringLength < 0 ? 0 : (m.ringLength > kCells ? kCells : m.ringLength);
}

// Reset routines.
void seedRowWithC(Model& m);
void seedRowWithB(Model& m);
void seedSquareWithB(Model& m);

// The lattice's used rows and columns, kept inside its side.
inline int latticeRows(const Model& m);
inline int latticeCols(const Model& m);
// Position (row, col) of the lattice; nullptr outside the side.
std::uint8_t* squareCell(Model& m, int row, int col);
// Put a state at (row, col): the lattice cell, and the plane at row + col.
void putSquare(Model& m, int row, int col, std::uint8_t state);
// The plane as the row + col addressing sees the lattice: rows ascending,
// columns ascending, a later position overwrites an earlier one of the same sum.
void projectLattice(Model& m);
// "on the square": a random state at every position, drawn in that order.
void randomSquare(Model& m);

inline int latticeRows(const Model& m) {
    return m.squareRows < 0 ? 0 : (m.squareRows > kSquareSide ? kSquareSide : m.squareRows);
}
inline int latticeCols(const Model& m) {
    return m.squareCols < 0 ? 0 : (m.squareCols > kSquareSide ? kSquareSide : m.squareCols);
}

}  // namespace model
