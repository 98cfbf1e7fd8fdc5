#pragma once
// The witness of a broken mask as files a user can replay: for each of its
// two starts, a folder holding the start as the square file "CA/ca.dat" and
// a script that plays it in the window as a trial of the test plays it
// (`zoo2d3-cli script witness.script` in that folder, or File2 > "Read
// square" and GO on the desktop with the same mask and fields).
#include <string>
#include <vector>

#include "run/Exact.h"

namespace run {

// What the window needs beside the start: the mask as the panel's codes
// (bit d - 1 = distance d), whether the rule reads distance 6 too, how the
// points were chosen, and the history limit.
struct WitnessSetup {
    int left = 3, right = 1;
    bool ruleDistance6 = false;
    int points = 0;  // 0: "Do from mask"; 3..9: that "Npoint" item
    std::vector<int> offsets;
    int historyLimit = 2000;
};

// The 68 bytes of a square file holding the start: the length (int32, little
// endian), then a byte per cell (1 = B, 2 = A; cells past the ring A).
std::string squareFileOf(const trial::Start& s);

// The script of one start of the witness. `mine` is its sight as played
// (run::asPlayed), `other` the sight of the other start: the script checks
// that the cell becomes empty in `mine`'s phase and says what the other
// start shows.
std::string witnessScript(const WitnessSetup& w, const ExactSight& mine, const ExactSight& other, int which);

// The start in words: "ring of 20 cells, B at 0 15 (the rest A)".
std::string startText(const trial::Start& s);

// Writes folder/1 and folder/2 (made if missing), each with CA/ca.dat and
// witness.script. False with a message when a file cannot be written.
bool writeWitness(const std::string& folder, const WitnessSetup& w, const ExactSight& first, const ExactSight& second,
                  std::string& error);

}  // namespace run
