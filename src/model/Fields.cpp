/*
 * Builds a table of named readers over the members of Model, each reader giving one value as text.
 * A member can be a scalar, a fixed array, a fixed array of fixed arrays, or a fixed array of
 * vectors. Each Field carries the reader together with its rank, rows and cols, which describe the
 * member's shape. The table is built once, on the first call to fields(). findField looks a field
 * up by name, and indexInside checks an index pair against the shape before a caller asks the
 * reader for a value.
 */
#include "model/Fields.h"

#include <array>
#include <charconv>
#include <type_traits>
#include <utility>

namespace model {

namespace {

// The traits isArray and isVector are variable templates that are false except in their
// specializations. make uses them to choose, at compile time, which shape a member and its
// elements have.
template <typename T>
constexpr bool isArray = false;
template <typename T, std::size_t N>
constexpr bool isArray<std::array<T, N>> = true;
template <typename T>
constexpr bool isVector = false;
template <typename T>
constexpr bool isVector<std::vector<T>> = true;

// Floating-point values go through to_chars. Every other type is cast to long long and printed as
// a decimal, so a bool gives "1" or "0" and a char gives its number, not a letter.
template <typename T>
std::string text(const T& v) {
    if constexpr (std::is_floating_point_v<T>) {
        // The shortest text that reads back as the same number.
        char buf[64];
        // Without a precision argument, to_chars writes the shortest text that reads back as the
        // same value. r.ptr marks the end of that text in buf.
        const auto r = std::to_chars(buf, buf + sizeof buf, v);
        return std::string(buf, r.ptr);
    } else {
        return std::to_string(static_cast<long long>(v));
    }
}

// Member is a pointer to a data member of Model. T is that member's type with const and reference
// removed, and it decides the shape. A scalar keeps rank, rows and cols as Field's defaults and
// sets only name and read.
template <auto Member>
Field make(const char* name) {
    using T = std::remove_cvref_t<decltype(std::declval<const Model&>().*Member)>;
    Field f;
    f.name = name;
    if constexpr (!isArray<T>) {
        // A scalar's reader ignores both indices, so any pair returns the one value.
        f.read = [](const Model& m, int, int) -> std::optional<std::string> { return text(m.*Member); };
    } else {
        using E = typename T::value_type;
        // n is the outer array's length, and it becomes rows. For example,
        // std::array<std::array<int,4>,3> gives rank 2, rows 3 and cols 4.
        constexpr int n = static_cast<int>(std::tuple_size_v<T>);
        f.rows = n;
        if constexpr (isArray<E>) {
            constexpr int c = static_cast<int>(std::tuple_size_v<E>);
            f.rank = 2;
            f.cols = c;
            f.read = [](const Model& m, int i, int j) -> std::optional<std::string> {
                // An index outside the fixed bounds returns nullopt rather than reading past the
                // array.
                if (i < 0 || i >= n || j < 0 || j >= c) return std::nullopt;
                return text((m.*Member)[i][j]);
            };
        } else if constexpr (isVector<E>) {
            f.rank = 2;
            // A cols of -1 marks rows that may differ in length. The reader checks j against that
            // row's size at the moment of the call, so a row that has grown or shrunk is read as
            // it stands.
            f.cols = -1;
            f.read = [](const Model& m, int i, int j) -> std::optional<std::string> {
                if (i < 0 || i >= n || j < 0) return std::nullopt;
                const auto& row = (m.*Member)[i];
                if (static_cast<std::size_t>(j) >= row.size()) return std::nullopt;
                return text(row[j]);
            };
        } else {
            f.rank = 1;
            f.read = [](const Model& m, int i, int) -> std::optional<std::string> {
                if (i < 0 || i >= n) return std::nullopt;
                return text((m.*Member)[i]);
            };
        }
    }
    return f;
}

// The macro stringizes the member's identifier, so each field's name is exactly the member's name.
// ZOO_FIELD(ringLength) becomes make<&Model::ringLength>("ringLength").
#define ZOO_FIELD(x) make<&Model::x>(#x)

// The list's order is the order fields() returns. findField returns the first entry whose name
// matches, so if a name were listed twice, the later entry would never be found by name.
std::vector<Field> allFields() {
    return {
        // Sizes.
        ZOO_FIELD(ringLength), ZOO_FIELD(squareRows), ZOO_FIELD(squareCols), ZOO_FIELD(stepsPerRun),
        ZOO_FIELD(cCellsWanted), ZOO_FIELD(bCellsWanted),
        // Ring: both layers, their clocks, the run state.
        ZOO_FIELD(primaryRow), ZOO_FIELD(primaryNext), ZOO_FIELD(dualRow), ZOO_FIELD(dualNext), ZOO_FIELD(initialRow),
        ZOO_FIELD(primarySnapshot), ZOO_FIELD(dualSnapshot), ZOO_FIELD(primarySnapshotTaken),
        ZOO_FIELD(dualSnapshotTaken), ZOO_FIELD(cellBalance), ZOO_FIELD(cellTime), ZOO_FIELD(dualCellBalance),
        ZOO_FIELD(dualCellTime), ZOO_FIELD(stepCount), ZOO_FIELD(reverseCounting), ZOO_FIELD(passCounter),
        ZOO_FIELD(primaryDone), ZOO_FIELD(dualDone), ZOO_FIELD(primaryDoneStep), ZOO_FIELD(dualDoneStep),
        ZOO_FIELD(doneAtThree), ZOO_FIELD(primaryStateCount), ZOO_FIELD(dualStateCount),
        ZOO_FIELD(snapshotsDisjoint), ZOO_FIELD(snapshotInvertsInitial), ZOO_FIELD(predictionDepth),
        // Batch statistics.
        ZOO_FIELD(batchRunLimit), ZOO_FIELD(batchStepLimit), ZOO_FIELD(batchCount), ZOO_FIELD(batchOverStepLimit),
        ZOO_FIELD(batchBalancedCount), ZOO_FIELD(batchUnbalancedCount), ZOO_FIELD(batchBalance1Count),
        ZOO_FIELD(batchBalance1StepSum), ZOO_FIELD(batchBalance2to4Count), ZOO_FIELD(batchBalance2to4StepSum),
        ZOO_FIELD(batchBalance5upCount), ZOO_FIELD(batchBalance5upStepSum), ZOO_FIELD(batchNotInvertedCount),
        ZOO_FIELD(batchNotInvertedStepSum), ZOO_FIELD(batchInvertedAtThreeCount), ZOO_FIELD(batchInvertedEvenCount),
        ZOO_FIELD(batchInvertedEvenStepSum), ZOO_FIELD(batchInvertedOddCount), ZOO_FIELD(batchInvertedOddStepSum),
        ZOO_FIELD(snapshotOverlapCount), ZOO_FIELD(balanceAsymmetryCount), ZOO_FIELD(timeMismatchCount),
        // History matrices.
        ZOO_FIELD(historyA), ZOO_FIELD(historyC), ZOO_FIELD(dualHistoryA), ZOO_FIELD(dualHistoryC),
        ZOO_FIELD(historyCStep), ZOO_FIELD(dualHistoryCStep), ZOO_FIELD(historyLimit),
        // Drawing geometry and plot scale.
        ZOO_FIELD(cellWidth), ZOO_FIELD(cellHeight), ZOO_FIELD(drawOffsetX), ZOO_FIELD(drawOffsetY),
        ZOO_FIELD(panelStride), ZOO_FIELD(timeOrigin), ZOO_FIELD(shiftRows), ZOO_FIELD(plotScaleX),
        ZOO_FIELD(plotScaleY), ZOO_FIELD(plotZoom), ZOO_FIELD(plotShiftX), ZOO_FIELD(plotShiftY),
        ZOO_FIELD(plotOriginX), ZOO_FIELD(plotOriginY), ZOO_FIELD(plotPenColor),
        // Random placement lists.
        ZOO_FIELD(cCellPositions), ZOO_FIELD(bCellPositions), ZOO_FIELD(cCellRows), ZOO_FIELD(bCellRows),
        ZOO_FIELD(cCellCount), ZOO_FIELD(bCellCount),
        // Square lattice plane and rule table.
        ZOO_FIELD(squareCells), ZOO_FIELD(squareShadow), ZOO_FIELD(squareCounts), ZOO_FIELD(rcaRule),
        // Prediction theory and the D Work test.
        ZOO_FIELD(phaseMatrix), ZOO_FIELD(testPointCount), ZOO_FIELD(testOffsets), ZOO_FIELD(testTables),
        ZOO_FIELD(testValueCounts), ZOO_FIELD(previousTotal), ZOO_FIELD(previousDepth), ZOO_FIELD(previousU),
        ZOO_FIELD(testRunning), ZOO_FIELD(testLengthBase), ZOO_FIELD(testLengthSpan), ZOO_FIELD(testBSpan),
        ZOO_FIELD(testTrialCount), ZOO_FIELD(testHitCount),
        // Marker theory, the freeze mask, the pens.
        ZOO_FIELD(theoryCode), ZOO_FIELD(theoryMark), ZOO_FIELD(edgeMarkLeft), ZOO_FIELD(edgeMarkRight),
        ZOO_FIELD(splitFlag), ZOO_FIELD(theoryRow), ZOO_FIELD(freezeMask), ZOO_FIELD(freezeWork),
        ZOO_FIELD(freezeArmed), ZOO_FIELD(penC), ZOO_FIELD(penAfr),
        // Rules: the marking table, counters, weights, the improvement loop.
        ZOO_FIELD(rcaMask), ZOO_FIELD(rcaCount), ZOO_FIELD(columnWeight), ZOO_FIELD(rowWeight),
        ZOO_FIELD(randomBeginX), ZOO_FIELD(randomBeginY), ZOO_FIELD(improveFileCount), ZOO_FIELD(improveTrialList),
        ZOO_FIELD(improveVcritList), ZOO_FIELD(NTimpr), ZOO_FIELD(Vcrit), ZOO_FIELD(improveAccepted),
        ZOO_FIELD(improveRunning), ZOO_FIELD(improveTrials), ZOO_FIELD(improveBaseline),
        ZOO_FIELD(improveTrialsSinceKept), ZOO_FIELD(improveStart), ZOO_FIELD(timeCrit),
        ZOO_FIELD(timeAll), ZOO_FIELD(critCountA), ZOO_FIELD(critCountB), ZOO_FIELD(critCountC),
        // Square lattice: the cycle run's lattice and counters, plane files, points.
        ZOO_FIELD(latticeCells), ZOO_FIELD(latticeNext), ZOO_FIELD(cycleCount),
        ZOO_FIELD(series70Index), ZOO_FIELD(noiseCount), ZOO_FIELD(paradoxByte), ZOO_FIELD(readingIndex),
        // The sweep, the series, the count tables.
        ZOO_FIELD(sweepCount), ZOO_FIELD(sweepTimeSum), ZOO_FIELD(sweepBSum), ZOO_FIELD(sweepTimeDev),
        ZOO_FIELD(sweepBDev), ZOO_FIELD(sweepRows), ZOO_FIELD(sweepCols), ZOO_FIELD(sweepRow), ZOO_FIELD(sweepCol),
        ZOO_FIELD(sweepTrial), ZOO_FIELD(sweepRun), ZOO_FIELD(sweepLmin), ZOO_FIELD(sweepLmax), ZOO_FIELD(sweepNBmin),
        ZOO_FIELD(sweepNBmax), ZOO_FIELD(sweepTrials), ZOO_FIELD(sweepActive), ZOO_FIELD(seriesA), ZOO_FIELD(seriesB),
        ZOO_FIELD(seriesLength), ZOO_FIELD(tableBLx), ZOO_FIELD(tableBLy), ZOO_FIELD(tableLIx), ZOO_FIELD(tableLIy),
        ZOO_FIELD(qhistMode), ZOO_FIELD(qhistTrial), ZOO_FIELD(qhistLimit), ZOO_FIELD(qhistValues),
        // Video frames and the "Y" window.
        ZOO_FIELD(frameWidth), ZOO_FIELD(frameHeight), ZOO_FIELD(frameTemplate), ZOO_FIELD(frameNumber),
        ZOO_FIELD(videoTick), ZOO_FIELD(framesPerTick), ZOO_FIELD(loadFrameOffset), ZOO_FIELD(frameBoxLeft),
        ZOO_FIELD(frameBoxTop), ZOO_FIELD(frameBoxRight), ZOO_FIELD(frameBoxBottom), ZOO_FIELD(drawStepLimit),
        ZOO_FIELD(colourModulus), ZOO_FIELD(leftMouseFactor), ZOO_FIELD(rightMouseFactor), ZOO_FIELD(frameMarkX),
        ZOO_FIELD(frameMarkY),
        // The period-6 series, tables and the settings of "T6 Graf".
        ZOO_FIELD(t6TraceA), ZOO_FIELD(t6TraceB), ZOO_FIELD(t6TraceC), ZOO_FIELD(t6TraceD), ZOO_FIELD(t6TraceE),
        ZOO_FIELD(t6Level0), ZOO_FIELD(t6Level1), ZOO_FIELD(t6Count), ZOO_FIELD(t6Threshold), ZOO_FIELD(t6Begin),
        ZOO_FIELD(t6End), ZOO_FIELD(t6Begin2), ZOO_FIELD(t6End2), ZOO_FIELD(t6Parameter),
        // One line per field; a new model part adds its fields here.
    };
}

#undef ZOO_FIELD

}  // namespace

// This function-local static is built once, on the first call, and C++ makes that initialization
// run exactly once even when several threads call at once. Because the vector never changes
// afterwards, the pointers that findField hands out stay valid for the rest of the program.
const std::vector<Field>& fields() {
    static const std::vector<Field> all = allFields();
    return all;
}

// This is a linear scan over every field, comparing names exactly (case matters). It returns
// nullptr for an unknown name.
const Field* findField(std::string_view name) {
    for (const Field& f : fields())
        if (f.name == name) return &f;
    return nullptr;
}

// Rank 0 accepts any pair. Ranks 1 and 2 need 0 <= i < rows. Rank 2 also needs j >= 0, and needs j
// < cols when cols is fixed. With rows 3 and cols 4, the pair (2,3) is inside and (3,0) is not.
// When cols is -1, only j >= 0 is checked here, so the reader can still return nullopt for a j
// past that row's end.
bool indexInside(const Field& f, int i, int j) {
    if (f.rank >= 1 && (i < 0 || i >= f.rows)) return false;
    if (f.rank == 2 && (j < 0 || (f.cols >= 0 && j >= f.cols))) return false;
    return true;
}

}  // namespace model
