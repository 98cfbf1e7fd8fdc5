#pragma once
// The picture of the ring history: the Ordinary space-time view and the
// feeding view, whose marks climb with each cell's own clock. Drawing reads
// the model and writes only the canvas; the recording of a shown step is
// engine::recordStep, which runs first and says which layers are shown.
#include <cstdint>
#include <string>

#include "engine/Record.h"
#include "model/Model.h"
#include "ui/Canvas.h"

namespace view {

struct ShowOptions {
    bool ordinary = false;   // "Ordinary" view, else the feeding view
    bool ordinaryPrimary = true, ordinaryDual = true;  // the Ordinary view's two layer boxes
    bool mA = false, mB = false, mC = true;            // feeding view, primary
    bool mdA = false, mdB = false, mdC = true;         // feeding view, dual
    bool notDraw = false;    // "Not Draw": record but draw no marks
    bool grey = false;       // "DrRab 37": primary C marks in grey
    int panel = 0;           // "napr-nal" index
    bool shiftDown = false;  // "vniz-vverh" index not 0
};

// What the marks of the picture mean in the view the options choose, and
// which of them are drawn: the picture's legend, one sentence a line.
std::string pictureLegend(const ShowOptions& o);

// A caption for a saved picture: the mask (its two codes), the trial of the
// test (0: none since the last Clear) and the ring length.
std::string pictureCaption(int left, int right, long long trial, int ringLength);

// Draw the shown layers for the current step (the picture of "Show").
void show(const model::Model& m, const ShowOptions& o, const engine::LayersShown& shown, ui::Canvas& canvas);

// Erase the whole picture area in the window colour.
void erasePicture(ui::Canvas& canvas);

// Colour and plot-scale helpers.
ui::Color packRgb(int r, int g, int b);
int lerpChannel(std::int16_t a, std::int16_t b, double x);
ui::Color lerpRgb(int r1, int g1, int b1, int r2, int g2, int b2, double x);
ui::Color greyLevel(double x);
int scaleX(const model::PlotScale& p, double x);
int scaleY(const model::PlotScale& p, double y);

// The plot scale of the stroke-font numbers (shift 0, 202, zoom 3, green pen).
void setStrokeScale(model::PlotScale& p);
// Writes stepsPerRun (in the plot pen colour) and stepCount (black, 170 units
// to the right) in the stroke font.
void strokeNumbers(const model::Model& m, ui::Canvas& canvas);

}  // namespace view
