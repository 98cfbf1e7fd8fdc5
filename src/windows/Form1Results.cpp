// The experiment files of the hidden menus "KiyFile" and "NEW": series, count
// tables, river planes and the picture read into cells. A file that cannot be
// opened or created is named in the status bar and nothing else changes.
#include <algorithm>

#include "files/Input.h"
#include "files/Missing.h"
#include "files/Names.h"
#include "files/ResultFiles.h"
#include "setup/Setup.h"
#include "windows/TForm1.h"

namespace windows {

namespace {

using files::cannotCreate;

constexpr int kPicturePitch = 5;  // pixels per square cell
// Both frame sides are clamped to 0 .. kPictureMaxSide before they size the file limit and the
// parse, so a negative side becomes 0 and a side of 20000 becomes 16384.
constexpr int kPictureMaxSide = 16384;  // the widest frame of the "Y" window is 8448

// Index k pairs each name with the table at the same index in Button79Click and Button78Click
// (BLx, BLy, LIx, LIy), so reordering these names would swap the tables' files.
const char* const kNakNames[4] = {"aT1d/aBLx0.dat", "aT1d/aBLy0.dat", "aT1d/aLIx0.dat", "aT1d/aLIy0.dat"};
// The one river file, written by Button75Click and read back by Button77Click.
const char* const kRiverName = "aT1d/aRIVE.dat";

}  // namespace

// ---- series -----------------------------------------------------------------------

namespace {
// Reads a series file over the lists; false (and the file named) when it cannot be opened.
bool loadSeries(model::Model& m, ui::StatusBar& status, const char* programPath) {
    const std::string path = files::localPath(programPath);
    files::Bytes bytes;
    std::string problem;
    // Reads at most kMaxSeriesFile bytes; on any result but Ok the problem text goes to the status
    // bar and the lists are left as they were.
    if (files::loadFile(path, files::kMaxSeriesFile, bytes, problem) != files::Loaded::Ok) {
        status.setSimpleText(problem);
        return false;
    }
    const files::Series s = files::parseSeries(bytes.data(), bytes.size());
    // Only as many entries as the file holds are copied from index 0, so entries past the new
    // seriesLength keep their earlier values; the length follows the size of list a alone.
    std::copy(s.a.begin(), s.a.end(), m.seriesA.begin());
    std::copy(s.b.begin(), s.b.end(), m.seriesB.begin());
    m.seriesLength = static_cast<std::int32_t>(s.a.size());
    return true;
}
}  // namespace

void TForm1::CTEUU1Click() { loadSeries(m, StatusBar1, "data\\UU_XX.dat"); }

void TForm1::zapOBR2Click() {
    // The series is read again first, so OU_XX is written only from a freshly loaded UU_XX, and a
    // failed read writes nothing.
    if (!loadSeries(m, StatusBar1, "data\\UU_XX.dat")) return;
    const std::string out = files::localPath("data\\OU_XX.dat");
    if (!files::writeFile(out, files::reversedSeriesText(m))) StatusBar1.setSimpleText(cannotCreate(out));
}

void TForm1::CTEObrUU1Click() { loadSeries(m, StatusBar1, "data\\OU_XX.dat"); }

void TForm1::zaplambdKdatO1Click() {
    // The name is checked before passCounter moves, so a refused name leaves the counter
    // untouched.
    const std::string refusal = files::nameRefusal(m.seriesName);
    if (!refusal.empty()) {
        StatusBar1.setSimpleText(refusal);
        return;
    }
    // The counter drops by 2 before the texts are built from it, e.g. -17 gives -19. The files are
    // written in the order RO, KO, LO, so a failure at KO leaves the RO file already written while
    // the counter goes back.
    m.passCounter -= 2;
    const files::LambdaFiles f = files::lambdaFiles(m, m.passCounter);
    const std::pair<const char*, const std::string*> outs[3] = {
        {"data\\RO_", &f.ro}, {"data\\KO_", &f.ko}, {"data\\LO_", &f.lo}};
    for (const auto& [prefix, text] : outs) {
        const std::string path = files::localPath(prefix + m.seriesName + ".dat");
        if (!files::writeFile(path, *text)) {
            StatusBar1.setSimpleText(cannotCreate(path));
            m.passCounter += 2;  // the command did not happen
            return;
        }
    }
}

void TForm1::Risminit1Click() {
    const std::string path = files::localPath("data\\U33_XX.dat");
    // Writing empty content leaves U33_XX as an empty file.
    if (!files::writeFile(path, {})) StatusBar1.setSimpleText(cannotCreate(path));
}

void TForm1::N1b1Click() {
    const std::string path = files::localPath("data\\lambd.dat");
    // Any file still open in openFiles.lambd is closed before a new one is created, so no handle
    // is left behind; after a failed create the slot stays empty.
    OpenFiles::close(openFiles.lambd);
    openFiles.lambd = OpenFiles::create(path);
    if (!openFiles.lambd) StatusBar1.setSimpleText(cannotCreate(path));
}

void TForm1::N2b1Click() { OpenFiles::close(openFiles.lambd); }

// ---- count tables and river planes ---------------------------------------------------

void TForm1::Button79Click() {
    const files::NakTable* tables[4] = {&m.tableBLx, &m.tableBLy, &m.tableLIx, &m.tableLIy};
    for (int k = 0; k < 4; ++k) {
        const std::string path = files::localPath(kNakNames[k]);
        // Writing stops at the first file that cannot be created, and the files before it stay
        // written.
        if (!files::writeFile(path, files::nakBytes(*tables[k]))) {
            StatusBar1.setSimpleText(cannotCreate(path));
            return;
        }
    }
}

void TForm1::Button78Click() {
    files::NakTable* tables[4] = {&m.tableBLx, &m.tableBLy, &m.tableLIx, &m.tableLIy};
    std::array<files::NakTable, 4> loaded{};
    // All four or none: a missing or damaged file leaves every table as it was.
    for (int k = 0; k < 4; ++k) {
        const std::string path = files::localPath(kNakNames[k]);
        files::Bytes bytes;
        std::string problem;
        if (files::loadFile(path, files::kNakBytes, bytes, problem) != files::Loaded::Ok) {
            StatusBar1.setSimpleText(problem);
            return;
        }
        const auto t = files::parseNak(bytes.data(), bytes.size());
        // parseNak returns nothing when the size is wrong; the message gives the size found
        // against kNakBytes.
        if (!t) {
            StatusBar1.setSimpleText("Cannot read " + path + ": " + std::to_string(bytes.size()) + " bytes, not " +
                                     std::to_string(files::kNakBytes));
            return;
        }
        loaded[k] = *t;
    }
    for (int k = 0; k < 4; ++k)
        for (std::size_t e = 0; e < loaded[k].size(); ++e)  // loaded counts are negative (wrapping, as int32 does)
            (*tables[k])[e] = static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(loaded[k][e]));
    Button3Click();
}

void TForm1::Button75Click() {
    const std::string path = files::localPath(kRiverName);
    if (!files::writeFile(path, files::riverBytes(m.riverPlanes))) StatusBar1.setSimpleText(cannotCreate(path));
}

void TForm1::Button77Click() {
    const std::string path = files::localPath(kRiverName);
    files::Bytes bytes;
    std::string problem;
    if (files::loadFile(path, files::kRiverBytes, bytes, problem) != files::Loaded::Ok) {
        StatusBar1.setSimpleText(problem);
        return;
    }
    // parseRiver fills riverPlanes directly; a false result shows the size found against
    // kRiverBytes.
    if (!files::parseRiver(bytes.data(), bytes.size(), m.riverPlanes))
        StatusBar1.setSimpleText("Cannot read " + path + ": " + std::to_string(bytes.size()) + " bytes, not " +
                                 std::to_string(files::kRiverBytes));
}

void TForm1::zapaRIVE1Click() {
    if (!zapaRIVE1.checked()) return;
    // The clamps keep the cleared corner inside a row of kNakSize bytes.
    const int rows = std::clamp(m.squareRows, 0, model::kNakSize), cols = std::clamp(m.squareCols, 0, model::kNakSize);
    for (int t = 0; t < files::kRiverBlocks; ++t)
        for (int i = 0; i < rows; ++i)
            std::fill_n(m.riverPlanes.begin() + static_cast<std::ptrdiff_t>(t) * model::kRiverPlane + i * model::kNakSize,
                        cols, std::uint8_t{0});
}

// ---- pictures ----------------------------------------------------------------------------

namespace {
// The picture is a frame of the size the "Y" window's "Size" group sets.
std::optional<files::PictureMask> loadPicture(const model::Model& m, ui::StatusBar& status) {
    const std::string path = files::localPath("data\\1_1.BMP");
    const int width = std::clamp(m.frameWidth, 0, kPictureMaxSide), height = std::clamp(m.frameHeight, 0, kPictureMaxSide);
    files::Bytes bytes;
    std::string problem;
    // The byte limit is computed from the clamped frame, and the same width and height are handed
    // to the parse.
    if (files::loadFile(path, files::pictureFileLimit(width, height), bytes, problem) != files::Loaded::Ok) {
        status.setSimpleText(problem);
        return std::nullopt;
    }
    files::PictureMask p = files::parsePictureMask(bytes.data(), bytes.size(), width, height);
    if (!p.readable) {
        status.setSimpleText("Cannot read " + path + ": " + p.problem);
        return std::nullopt;
    }
    return p;
}
}  // namespace

void TForm1::READFROMFILE1Click() {
    const auto p = loadPicture(m, StatusBar1);
    if (!p) return;
    // The mask is laid into the model at kPicturePitch pixels per cell.
    setup::placePicture(m, p->set, p->width, p->height, kPicturePitch);
    Button3Click();
}

void TForm1::READFROMFILER1Click() {
    const auto p = loadPicture(m, StatusBar1);
    if (!p) return;
    for (int y = 0; y < p->height; ++y)
        for (int x = 0; x < p->width; ++x)
            if (p->set[static_cast<std::size_t>(y) * p->width + x]) picture->setPixel(x, y, ui::rgb(0, 0, 255));
    Button3Click();
}

}  // namespace windows
