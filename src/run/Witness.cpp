/*
 * Writes the two starts of a broken mask's witness to disk: `squareFileOf` packs a start into the
 * square file's bytes, `startText` words it, and `witnessScript` builds a replay script that sets
 * the mask, the points and the history limit, runs the start and checks the phase where the cell
 * empties. `writeWitness` ties these together, giving each start its own folder and pairing its
 * sight with the other start's.
 */
#include "run/Witness.h"

#include <filesystem>
#include <system_error>

#include "files/Replace.h"

namespace run {

std::string squareFileOf(const trial::Start& s) {
    // 4 length bytes plus 64 cell bytes; every byte is written below.
    std::string bytes(68, '\0');
    const auto n = static_cast<std::uint32_t>(s.length);
    // Shifts give little-endian order whatever the host order: length 20 becomes 20, 0, 0, 0.
    for (int k = 0; k < 4; ++k) bytes[static_cast<std::size_t>(k)] = static_cast<char>((n >> (8 * k)) & 0xFF);
    for (int i = 0; i < 64; ++i)
        bytes[static_cast<std::size_t>(4 + i)] = static_cast<char>(i < s.length && ((s.b >> i) & 1) ? 1 : 2);
    return bytes;
}

std::string startText(const trial::Start& s) {
    std::string t = "ring of " + std::to_string(s.length) + " cells, B at";
    int count = 0;
    for (int i = 0; i < s.length; ++i)
        if ((s.b >> i) & 1) {
            t += ' ';
            t += std::to_string(i);
            ++count;
        }
    // A start with no B still gets a complete phrase.
    if (count == 0) t += " none";
    return t + " (the rest A)";
}

std::string witnessScript(const WitnessSetup& w, const ExactSight& mine, const ExactSight& other, int which) {
    const std::string panelLeft[6] = {"CheckBox3", "CheckBox4", "CheckBox5", "CheckBox6", "CheckBox7", "CheckBox39"};
    const std::string panelRight[6] = {"CheckBox14", "CheckBox15", "CheckBox16", "CheckBox17", "CheckBox18", "CheckBox40"};
    std::string s;
    s += "# Start " + std::to_string(which) + " of the witness that mask " + std::to_string(w.left) + "/" +
         std::to_string(w.right) + " is broken:\n";
    s += "#   " + startText(mine.start) + " (CA/ca.dat in this folder).\n";
    s += "# In row " + std::to_string(mine.row) + " the points of cell " + std::to_string(mine.cell) +
         " show the same pattern as cell " + std::to_string(other.cell) + " of row " + std::to_string(other.row) +
         " of the other start\n";
    s += "# (" + startText(other.start) + "); here the cell becomes empty in row " + std::to_string(mine.row + 1) +
         " with phase " + std::to_string(mine.phase) + ", there with phase " + std::to_string(other.phase) + ".\n";
    s += "# Play it from this folder: zoo2d3-cli script witness.script\n";
    s += "# (On the desktop: the same mask and C=, Do from mask, File2 > Read square, GO.)\n\n";
    s += "# The mask, as the panel's boxes.\n";
    // Bit d of each code sets the box of distance d + 1, so left code 3 ticks the first two left
    // boxes.
    for (int d = 0; d < 6; ++d) s += "set " + panelLeft[d] + " " + std::to_string((w.left >> d) & 1) + "\n";
    for (int d = 0; d < 6; ++d) s += "set " + panelRight[d] + " " + std::to_string((w.right >> d) & 1) + "\n";
    if (w.ruleDistance6) {
        s += "# The rule reads distance 6 too.\n";
        // The distance-6 boxes take bit 5, the same bit as the sixth panel box.
        s += "set CheckBox8 " + std::to_string((w.left >> 5) & 1) + "\n";
        s += "set CheckBox19 " + std::to_string((w.right >> 5) & 1) + "\n";
    }
    s += "set Edit48 " + std::to_string(w.historyLimit) + "\n";
    // Point counts 3..9 become items 0..6 of the group.
    if (w.points == 0) s += "click Button129\n";
    else s += "set RadioGroup15 " + std::to_string(w.points - 3) + "\n";
    s += "# Start test, then Stop before a trial is drawn: the run below ends at the\n"
         "# history limit as a trial does, and its theory pass fills the table.\n";
    s += "click Button125\nclick Button126\n";
    s += "click ReadCA1\nclick Button6\nrun\n";
    s += "# The cell becomes empty with this phase (3 to 5: in the dual layer).\n";
    // The phase is read one row below `mine.row`, where the cell becomes empty.
    s += "expect model.phaseMatrix[" + std::to_string(mine.row + 1) + "][" + std::to_string(mine.cell) + "] " +
         std::to_string(mine.phase) + "\n";
    s += "# Its points one row earlier (the offsets";
    for (int o : w.offsets) {
        s += ' ';
        s += std::to_string(o);
    }
    s += "):\n";
    for (int o : w.offsets) {
        // The double modulo wraps negative offsets around the ring: cell 2, offset -5, length 20
        // gives 17.
        const int c = ((mine.cell + o) % mine.start.length + mine.start.length) % mine.start.length;
        s += "print model.phaseMatrix[" + std::to_string(mine.row) + "][" + std::to_string(c) + "]\n";
    }
    return s;
}

bool writeWitness(const std::string& folder, const WitnessSetup& w, const ExactSight& first, const ExactSight& second,
                  std::string& error) {
    namespace fs = std::filesystem;
    const ExactSight* sights[2] = {&first, &second};
    // Start k goes to folder k + 1 as `mine`, with the other start as `other`.
    for (int k = 0; k < 2; ++k) {
        const fs::path dir = fs::path(folder) / std::to_string(k + 1);
        std::error_code ec;
        // The error code keeps a failure from throwing, so it is returned as a message instead.
        fs::create_directories(dir / "CA", ec);
        if (ec) {
            error = "cannot make " + (dir / "CA").string() + ": " + ec.message();
            return false;
        }
        std::string why;
        // The first failure ends the write, so folder 1 can stay complete while folder 2 fails.
        if (!files::replaceFile((dir / "CA" / "ca.dat").string(), squareFileOf(sights[k]->start), &why) ||
            !files::replaceFile((dir / "witness.script").string(),
                                witnessScript(w, *sights[k], *sights[1 - k], k + 1), &why)) {
            error = why;
            return false;
        }
    }
    return true;
}

}  // namespace run
