// Video frames: "Record video" and its timer, the film strip, the stored
// pictures; the commands that open the windows "Y", "Show T6" and "T6 Graf".
#include <algorithm>

#include "files/Frames.h"
#include "files/Missing.h"
#include "view/Frames.h"
#include "windows/TForm1.h"
#include "windows/TForm12.h"
#include "windows/TForm14.h"
#include "windows/TForm5.h"

namespace windows {

namespace {

std::string num(long long v) { return std::to_string(v); }

// Shared by Playvideo1Click, which only warns and still starts the timer, and by writeNextFrame
// for a NoDirectory result.
constexpr const char* kNoVideoDirectory =
    "Frames are not written: make the directory \"video\" first (the program never creates it)";

// The frames of "MAXK beg" for the first ticks; later ticks keep theirs.
constexpr std::int32_t kMaxkBeginning[14] = {20, 18, 16, 12, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1};

// Returns the status-bar suffix for the template: empty when it was taken, otherwise a note that
// the frame got a header of its own.
std::string templateNote(files::TemplateUse use, const std::string& name, int w, int h) {
    switch (use) {
        case files::TemplateUse::Taken: return {};
        case files::TemplateUse::Missing: return "  (no " + name + ": a header of its own)";
        case files::TemplateUse::Unfit:
            return "  (" + name + " is no 24-bit " + num(w) + " x " + num(h) + " BMP: a header of its own)";
    }
    return {};
}

}  // namespace

// autoCheck lets these menu items toggle on click; RisLoad1 is not among them and toggles itself
// in RisLoad1Click.
void TForm1::buildVideoLayout() {
    // Hidden buttons beside the other experiment controls.
    Button35.at(1360, 0, 100, 25);
    Button62.at(1360, 30, 100, 25);
    for (ui::MenuItem* mi : {&Dntmove1, &Cadr1, &Load3pict1, &N1Or31}) mi->autoCheck = true;
    N1Or31.setChecked(true);  // as laid out; the start-up sequence unchecks it
    for (ui::Control* c : std::initializer_list<ui::Control*>{&Video1, &T61, &Button35, &Button62})
        c->setVisible(false);
}

void TForm1::bindVideoHandlers() {
    Playvideo1.onClick = [this] { Playvideo1Click(); };
    Timer3.onTimer = [this] { Timer3Timer(); };
    Button35.onClick = [this] { Button35Click(); };
    Maevideo1.onClick = [this] { Maevideo1Click(); };
    Unmakevideo1.onClick = [this] { Unmakevideo1Click(); };
    RisLoad1.onClick = [this] { RisLoad1Click(); };
    Maxkabeg1.onClick = [this] { Maxkabeg1Click(); };
    MAXK51.onClick = [this] { MAXK51Click(); };
    Recordvideo31.onClick = [this] { Recordvideo31Click(); };
    Timer8.onTimer = [this] { Timer8Timer(); };
    Button62.onClick = [this] { Button62Click(); };
    Showvideo1.onClick = [this] { Showvideo1Click(); };
    ShowtMatrix1.onClick = [this] { ShowtMatrix1Click(); };
    ShowT6Graf1.onClick = [this] { ShowT6Graf1Click(); };
}

// Each form12 and form14 step is skipped when that window is not linked, so this can run before
// the links are made. With framesPerTick at 1, every recording tick writes one frame.
void TForm1::videoDefaults() {
    Dntmove1.setChecked(false);
    m.frameBoxLeft = 55;
    m.frameBoxTop = 443;
    m.frameBoxBottom = 724;
    m.frameBoxRight = 614;
    Load3pict1.setChecked(false);
    m.framesPerTick.fill(1);
    if (form12) {
        form12->RadioGroup3.setItemIndex(1);
        form12->RadioGroup2.setItemIndex(1);
    }
    RisLoad1.setChecked(false);
    if (form12) form12->RadioGroup1.setItemIndex(9);
    N1Or31.setChecked(false);
    Cadr1.setChecked(false);
    if (form14)
        for (ui::CheckBox* b : {&form14->CheckBox1, &form14->CheckBox2, &form14->CheckBox4, &form14->CheckBox5,
                                &form14->CheckBox6})
            b->setChecked(true);
    if (form12) form12->RadioGroup1.setItemIndex(4);
    m.frameWidth = m.frameHeight = 512;
}

// ---- recording -------------------------------------------------------------------

void TForm1::Playvideo1Click() {
    // Tick and frame number restart at zero, so a new recording overwrites from the first frame
    // after the old files are deleted.
    m.videoTick = 0;
    m.frameNumber = 0;
    files::deleteFrames(std::string(files::kVideoDirectory) + "/file", files::kMaxFrameDeletions);
    // The directory is the user's to make; without it no frame can be written.
    if (!files::directoryExists(files::kVideoDirectory)) StatusBar1.setSimpleText(kNoVideoDirectory);
    Timer3.setEnabled(true);
}

// The frame number advances even when the write fails. Rows are handed over bottom-up: with h =
// 512, file row 0 takes canvas row 511. An empty return means the frame was written.
std::string TForm1::writeNextFrame() {
    const int w = m.frameWidth, h = m.frameHeight;
    const std::string name = files::frameFileName(m.frameNumber);
    ++m.frameNumber;
    const files::WriteResult r = files::writeFrame(
        name, m.frameTemplate, w, h,
        [this, w, h](int row, std::uint8_t* bgr) { view::canvasRowBgr(*picture, h - 1 - row, w, bgr); });
    switch (r) {
        case files::WriteResult::Written: return {};
        case files::WriteResult::NoDirectory: return kNoVideoDirectory;
        case files::WriteResult::Failed: return files::cannotWrite(name);
    }
    return {};
}

// Each tick steps the run unless Dntmove1 is checked, reloads the template for the current size,
// and writes that tick's frames. With RisLoad1 checked, the load offset drops by 3 per tick and
// stops at 0, e.g. 5, 2, 0.
void TForm1::Timer3Timer() {
    if (!Dntmove1.checked()) Button2Click();
    if (RisLoad1.checked()) m.loadFrameOffset = std::max(0, m.loadFrameOffset - 3);
    const int w = m.frameWidth, h = m.frameHeight;
    const std::string templ = files::templateFileName(w, h);
    const files::TemplateUse use = files::loadTemplate(templ, w, h, m.frameTemplate);
    // Ticks past the table write one frame each.
    const int frames = m.videoTick >= 0 && m.videoTick < model::kVideoTicks ? m.framesPerTick[m.videoTick] : 1;
    // Only the first write problem and the first missing picture are kept for the status bar.
    std::string problem, missing;
    for (int k = 0; k < frames; ++k) {
        if (Load3pict1.checked()) {
            // "Clear all", then the three stored pictures of this tick and the separator.
            picture->brushStyle = ui::BrushStyle::Solid;
            picture->brushColor = ui::kButtonFace;
            // Clears 704 x 704: two 352-pixel halves side by side above, and the third picture
            // centred below.
            picture->fillRect(0, 0, 704, 704);
            const struct {
                const char* dir;
                int x, y;
            } parts[3] = {{"video1_2/", 0, 0}, {"video1_1/", 352, 0}, {"video1_0/", 172, 352}};
            for (const auto& p : parts) {
                const std::string file = files::numberedFile(p.dir, m.videoTick);
                if (const auto pic = files::readBmp(file))
                    view::drawPixels(*picture, p.x, p.y, pic->width, pic->height, pic->pixels);
                else if (missing.empty())
                    missing = "  (no picture " + file + ")";
            }
            view::drawPictureSeparator(*picture);
        }
        const std::string p = writeNextFrame();
        if (problem.empty()) problem = p;
    }
    StatusBar1.setSimpleText(problem.empty() ? num(m.videoTick) + templateNote(use, templ, w, h) + missing : problem);
    ++m.videoTick;
    // With Cadr1 checked the recording stops after the first tick that finds steps already
    // counted.
    if (Cadr1.checked() && m.stepCount > 0) Timer3.setEnabled(false);
}

void TForm1::Button35Click() {
    const int w = m.frameWidth, h = m.frameHeight;
    const std::string templ = files::templateFileName(w, h);
    const files::TemplateUse use = files::loadTemplate(templ, w, h, m.frameTemplate);
    // The name is taken before writeNextFrame advances the counter, so the status shows the file
    // just written.
    const std::string name = files::frameFileName(m.frameNumber);
    const std::string problem = writeNextFrame();
    StatusBar1.setSimpleText(problem.empty() ? name + templateNote(use, templ, w, h) : problem);
}

// Only the first 14 entries change: tick 0 gets 20 frames and tick 13 one.
void TForm1::Maxkabeg1Click() { std::copy(std::begin(kMaxkBeginning), std::end(kMaxkBeginning), m.framesPerTick.begin()); }

// Every tick in the table then writes five frames.
void TForm1::MAXK51Click() { m.framesPerTick.fill(5); }

// The picture alone: the grid drawn and every control group out of the way.
// "Unmake video" shows again the groups it hid, and the three it names
// ("Manage" and the two pen groups), which the layout hides.
void TForm1::Maevideo1Click() {
    // Only groups visible at this moment are recorded, so "Unmake video" shows back just those. A
    // second call before it records nothing new.
    view::drawVideoGrid(*picture);
    for (ui::Control* c : controls) {
        auto* g = dynamic_cast<ui::GroupBox*>(c);
        if (!g || !g->visible()) continue;
        g->setVisible(false);
        videoHiddenGroups.push_back(g);
    }
    for (ui::GroupBox* g : {&Manage, &GroupBox3, &GroupBox7}) g->setVisible(false);
}

// Clearing the list keeps a later call from showing groups again that were hidden in the meantime.
void TForm1::Unmakevideo1Click() {
    for (ui::GroupBox* g : videoHiddenGroups) g->setVisible(true);
    videoHiddenGroups.clear();
    for (ui::GroupBox* g : {&Manage, &GroupBox3, &GroupBox7}) g->setVisible(true);
}

void TForm1::RisLoad1Click() {
    RisLoad1.setChecked(!RisLoad1.checked());
    // The file number is the offset divided by 3, e.g. offset 9 reads file 3. Since Timer3 lowers
    // the offset by 3, each tick reads one file number back.
    const std::string file = files::numberedFile("videoDD3/file", m.loadFrameOffset / 3);
    if (const auto pic = files::readBmp(file)) view::drawPixels(*picture, 0, 0, pic->width, pic->height, pic->pixels);
    else StatusBar1.setSimpleText("No picture " + file);
}

// ---- the film strip ----------------------------------------------------------------

void TForm1::Recordvideo31Click() {
    // The run forwards and back before the strip starts.
    Button10Click();
    for (int k = 0; k < 8; ++k) Button2Click();
    Button10Click();
    for (int k = 0; k < 8; ++k) Button2Click();
    // The edit and the up-down are set to match, so that each Timer8 tick advances exactly one
    // step.
    m.stepsPerRun = 1;
    Edit2.setText("1");
    UpDown1.setPosition(1);
    m.videoTick = 0;
    const auto strip = files::openStrip(files::kStripFile);
    // The flag lets Button62Click skip reopening the strip on every tile.
    stripReady = strip.has_value();
    if (strip) {
        stripOffset = strip->offset;
        stripHeight = strip->height;
    } else {
        // The steps of the recording still run; only the tiles are not written.
        StatusBar1.setSimpleText(files::fileExists(files::kStripFile)
                                     ? std::string(files::kStripFile) + " is no 24-bit BMP 8448 pixels wide"
                                     : std::string("No ") + files::kStripFile + ": the film strip is not recorded");
    }
    // The timer starts even without a strip; Button62Click then reports the missing strip on each
    // tile.
    Timer8.setEnabled(true);
}

// If the strip was not opened yet, it is opened here; its offset and height are kept for later
// tiles.
void TForm1::Button62Click() {
    if (!stripReady) {
        const auto strip = files::openStrip(files::kStripFile);
        if (!strip) {
            StatusBar1.setSimpleText(std::string("No film strip in ") + files::kStripFile);
            return;
        }
        stripReady = true;
        stripOffset = strip->offset;
        stripHeight = strip->height;
    }
    // Tick 0 writes tile kStripTiles - 1, and each later tick writes the tile to its left.
    const int tile = files::kStripTiles - 1 - m.videoTick;  // the first frame is the rightmost tile
    const int w = m.frameWidth, h = m.frameHeight;
    files::StripInfo s;
    s.offset = stripOffset;
    s.height = stripHeight;
    const bool ok = files::writeTile(files::kStripFile, s, tile, w, h, [this, w, h](int row, std::uint8_t* bgr) {
        view::canvasRowBgr(*picture, h - 1 - row, w, bgr);
    });
    StatusBar1.setSimpleText(ok ? num(m.videoTick) : "Cannot write tile " + num(tile) + " of " + files::kStripFile);
}

// Each tick steps once. With N1Or31 checked a tile is written, and the tick counted, only when
// stepCount + 1 is a multiple of 3 (stepCount 2, 5, 8, ...); otherwise every step. The timer stops
// once every tile is written.
void TForm1::Timer8Timer() {
    if (m.videoTick < 0 || m.videoTick >= files::kStripTiles) {
        Timer8.setEnabled(false);
        return;
    }
    Button2Click();
    if (!(N1Or31.checked() && (m.stepCount + 1) % 3 != 0)) {
        Button62Click();
        ++m.videoTick;
    }
    if (m.videoTick >= files::kStripTiles) Timer8.setEnabled(false);
}

// ---- the windows -------------------------------------------------------------------

void TForm1::Showvideo1Click() {
    // Nothing opens when the window was never linked.
    if (form12) host->showModal(*form12);
}

void TForm1::ShowtMatrix1Click() {
    if (form5) host->showModal(*form5);
}

void TForm1::ShowT6Graf1Click() {
    if (form14) host->showModal(*form14);
}

}  // namespace windows
