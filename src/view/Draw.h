#pragma once
// The picture of the ring history: the Ordinary space-time view and the
// feeding view, whose marks climb with each cell's own clock and which
// records the history matrices as it draws.
#include <cstdint>

#include "model/Model.h"
#include "ui/Canvas.h"

namespace view {

struct ShowOptions {
    bool notPaint = false;   // "not paint": draw nothing at all
    bool ordinary = false;   // "Ordinary" view, else the feeding view
    bool ordinaryPrimary = true, ordinaryDual = true;  // CheckBox34, CheckBox35
    bool mA = false, mB = false, mC = true;            // feeding view, primary
    bool mdA = false, mdB = false, mdC = true;         // feeding view, dual
    bool notDraw = false;    // "Not Draw": record but draw no marks
    bool grey = false;       // "DrRab 37": primary C marks in grey
    int panel = 0;           // "napr-nal" index
    bool shiftDown = false;  // "vniz-vverh" index not 0
};

// Draw both layers for the current step (the "Show" command).
void show(model::Model& m, const ShowOptions& o, ui::Canvas& canvas);

// Erase the whole picture area in the window colour.
void erasePicture(ui::Canvas& canvas);

// Colour and plot-scale helpers.
ui::Color packRgb(int r, int g, int b);
int lerpChannel(std::int16_t a, std::int16_t b, double x);
ui::Color lerpRgb(int r1, int g1, int b1, int r2, int g2, int b2, double x);
ui::Color greyLevel(double x);
int scaleX(const model::Model& m, double x);
int scaleY(const model::Model& m, double y);

// Writes stepsPerRun (green) and stepCount (black) in the stroke font.
void strokeNumbers(model::Model& m, ui::Canvas& canvas);

}  // namespace view
