#pragma once
// The marker theory: a hand-made model of the automaton in which the activity
// of the ring is carried by markers that move one cell per row (left movers,
// right movers), meet, collide and split. Row 1 comes from the configuration;
// each pass computes rows 2 .. 21 with six steps per row and then says whether
// the rows with a marker are the rows in which the run recorded C events.
#include <cstdint>

#include "model/Model.h"

namespace engine {

// Marker codes.
enum MarkerCode : std::int16_t {
    kNoMarker = 0,
    kLeftMover = 1,
    kRightMover = 2,
    kBothMovers = 3,
    kCollision = 4,  // becomes kBothMovers on the next row
};

// "M A =0 5": clear the tables, marks in rows 1..5, row 1 from the
// configuration (no marker on an A cell, both movers elsewhere).
void resetMarkers(model::MarkerTables& t, const model::Sizes& s, const model::Row& primaryRow);

// The six steps for row n: they read and change row n + 1 and write row n + 2.
// Every loop runs over the cells in increasing order and sees the changes it
// made for the smaller cells. A row outside the tables does nothing.
void markEdges(model::MarkerTables& t, const model::Sizes& s, int n);      // "St marker 96"
void meetMovers(model::MarkerTables& t, const model::Sizes& s, int n);     // "Vikid 97"
void markCollisions(model::MarkerTables& t, const model::Sizes& s, int n); // "Pust+Mar=4 99"
void splitMovers(model::MarkerTables& t, const model::Sizes& s, int n);    // "0 na +1 (Sli) 95"
void moveMovers(model::MarkerTables& t, const model::Sizes& s, int n);     // "+1 94"
void collisionsToBoth(model::MarkerTables& t, const model::Sizes& s, int n); // "Krug v 3  +1 100"

// The six steps in their order for the rows n = 0 .. rows - 1 (theoryRow
// follows n), then theoryMark = (theoryCode != 0) for every row.
constexpr int kMarkerPassRows = 20;
void markerPass(model::MarkerTables& t, const model::Sizes& s, int rows = kMarkerPassRows);

// True when, for the history rows r = 0 .. depth (kept inside the matrices),
// historyC[r] equals theoryMark[r + 1] in every cell of the ring.
bool markersMatchHistory(const model::MarkerTables& t, const model::History& h, int len, int depth);

// "Theory 98" without its drawing: the pass counter, the marker pass, the
// comparison with the recorded C events; the step counter is left at the
// number of rows the pass drew (20). Returns the verdict (true = "OK!!").
bool markerTheory(model::Model& m);

}  // namespace engine
