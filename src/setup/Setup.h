#pragma once
// Initial configurations: Random's generation and reset as model routines,
// the fixed start patterns of the square lattice, and the mask codes.
#include <array>
#include <cstdint>
#include <vector>

#include "model/Model.h"
#include "ui/Canvas.h"

namespace setup {

// Random's reset of the run state: history matrices, clocks, done flags and
// counters (the rows of the matrices in use, so a trial costs what it wrote).
void resetRunState(model::Model& m);

// Random's generation: C positions, B positions, the coin for the complement,
// the primary row, initialRow, the dual row, and NB into the T6 trace.
void generateConfiguration(model::Model& m);

// Both, in Random's order: a fresh configuration without any window.
void randomConfiguration(model::Model& m);

// Square lattice all A (indices row + col of the current size).
void fillSquareWithA(model::Model& m);
// "Line Center" (full = false) and "Line" (full = true) patterns. Plane index
// p of the pattern is the position (h, p − h) of the middle row h = rows / 2
// of the lattice: "Line Center" is a run of C along that row ended by a B at
// the centre, "Line" a run of C across the whole row.
void placeLine(model::Model& m, bool full);
// The B pair at the centre of "Center".
void placeCentre(model::Model& m);
// "READ FROM FILE": every set pixel (x, y) of a picture (`set` [y * width +
// x]) makes the cell at row y / pitch and column x / pitch C, on the lattice
// where that position is inside it and on the plane at row + column, so
// that the cycle run starts from the picture too.
void placePicture(model::Model& m, const std::vector<std::uint8_t>& set, int width, int height, int pitch);

// The square frame: two black lines around the lattice picture.
void drawSquareFrame(const model::Model& m, ui::Canvas& canvas);

// Codes of the mask panel: bit d-1 of each side (distances 1..6).
struct MaskCodes {
    int left = 0, right = 0;
};
MaskCodes maskCodes(const std::array<bool, 6>& left, const std::array<bool, 6>& right);

}  // namespace setup
