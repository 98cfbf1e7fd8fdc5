#pragma once
// The main window without a display: a headless host, a virtual clock and a
// picture that draws nowhere. Used by the command line and the tests.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/Model.h"
#include "ui/Ui.h"
#include "windows/TForm1.h"
#include "windows/TForm10.h"
#include "windows/TForm16.h"
#include "windows/TForm17.h"
#include "windows/TForm2.h"
#include "windows/TForm4.h"
#include "windows/TForm8.h"

namespace windows {

struct HeadlessApp {
    explicit HeadlessApp(ui::Canvas* canvas = nullptr);
    std::unique_ptr<model::Model> model;
    ui::Scheduler scheduler;
    ui::HeadlessHost host;
    ui::NullCanvas nullCanvas;
    std::unique_ptr<TForm1> form;
    std::unique_ptr<TForm2> about;        // "Help" > "F1"
    std::unique_ptr<TForm4> help;         // "Help"; nothing shows it
    std::unique_ptr<TForm8> form8;
    std::unique_ptr<TForm10> maskTable;   // "View" > "Table"
    std::unique_ptr<TForm16> form16;
    std::unique_ptr<TForm17> form17;
    std::vector<ui::Form*> windows;       // every window, in the order of creation
    // Fire due timers until `done` says so or nothing can fire; false when the
    // timers ran dry first.
    bool runUntil(const std::function<bool()>& done, long long maxTicks = -1);
};

struct DWorkOptions {
    int left = 3, right = 1;       // mask codes 0..63 (bit d-1 = distance d)
    long long trials = 1000;
    int points = 0;                // 0 = "Do from mask", else 3..9
    std::optional<long> lengthBase, lengthSpan, bSpan, historyLimit;
    bool oneStepPerTick = false;   // step as a shown picture does: one step per tick
    // Survey use: stop at the first ambiguity (the Warning box's way out) and
    // allow "Do from mask" up to this many points (tables made on demand).
    bool stopAtAmbiguity = false;
    int maxPoints = model::kMaxPoints;
    long long checkpoint = 0;      // remember "=  0" after this many trials
    std::function<void(long long done, long long total)> progress;
};

struct DWorkResult {
    long long trials = 0;  // Ntot
    long long hits = 0;    // NX
    long long total = 0;
    std::array<long long, 6> valueCounts{};
    std::array<long long, 3> u{};
    long long delta = 0;
    std::array<long long, 3> d{};
    long long k1 = 0, k2 = 0;
    int ambiguities = 0;
    bool stopped = false;
    int points = 0;
    std::vector<int> offsets;
    std::string firstWarning;
    long long checkpointCount = -1;  // "=  0" after `checkpoint` trials (-1: not reached)
};

// The points "Do from mask" derives for a mask (codes as the panel shows them).
int pointsOfMask(int left, int right);

// Set the panel's mask boxes from the two codes.
void setMaskCodes(TForm1& form, int left, int right);

// Start-up, mask and fields, "Do from mask" or "Npoint", "Start test", then
// run on the virtual clock until `trials` trials are evaluated or the test stops.
DWorkResult runDWork(const DWorkOptions& options);

// Read the panel as a user reads it.
DWorkResult readPanel(TForm1& form);

std::string toJson(const DWorkResult& r);

}  // namespace windows
