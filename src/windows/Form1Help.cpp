// Help where people look for it: F1 opens the About window, F5 and Shift+F5
// start and stop the test, and the abbreviations of the D Work panel explain
// themselves in tooltips.
#include "windows/TForm1.h"

namespace windows {

// Sets the keyboard shortcuts and tooltips of the menu items, buttons, labels and fields;
// bindUserSide calls it once, after wiring the handlers and before the first refreshRunState, and
// calling it again would only assign the same texts.
void TForm1::addHints() {
    F11.shortcut = "F1";
    Starttest1.shortcut = "F5";
    // These three key names are repeated by hand in the Button125 and Button126 hints below, so
    // changing a shortcut means changing that text too.
    Stoptest1.shortcut = "Shift+F5";
    Button125.hint = "Start test: play random trials until Stop (key F5)";
    Button126.hint = "Stop the test (key Shift+F5)";
    // Gives a caption and the control showing its value the same tooltip, so hovering either one
    // shows the text.
    const auto both = [](ui::Control& caption, ui::Control& value, const char* text) {
        caption.hint = text;
        value.hint = text;
    };
    both(LabelNX, Label139, "NX: runs of the test that reached the history limit C= before they ended");
    both(LabelNtot, Label138, "Ntot: trials started since the last Clear");
    both(LabelTotal, Label156, "Total: neighbourhood patterns entered in the resolution table so far");
    both(LabelEq0, Label169,
         "=  0: patterns after which the cell became empty at phase 0 of the primary layer; "
         "the value the test settles on is the mask's Cr");
    both(LabelEq1, Label170, "=  1: patterns after which the cell became empty at phase 1 of the primary layer");
    both(LabelEq2, Label171, "=  2: patterns after which the cell became empty at phase 2 of the primary layer");
    both(LabelEqM0, Label173, "= -0: patterns after which the cell became empty at phase 0 of the dual layer");
    both(LabelEqM1, Label174, "= -1: patterns after which the cell became empty at phase 1 of the dual layer");
    both(LabelEqM2, Label175, "= -2: patterns after which the cell became empty at phase 2 of the dual layer");
    // One text is shared by the three U columns; they differ only by phase, which the column
    // already shows.
    const char* u = "U: patterns resolved to this phase, directly or through their dual image";
    both(LabelU0, Label140, u);
    both(LabelU1, Label157, u);
    both(LabelU2, Label158, u);
    const char* d = "d: growth of U since the previous evaluation";
    both(LabelD0, Label165, d);
    both(LabelD1, Label166, d);
    both(LabelD2, Label167, d);
    both(LabelDelta, Label58, "Delta: growth of Total since the previous evaluation");
    both(LabelK1, Label159, "K1: rows of the last run the theory pass read (its depth + 1)");
    both(LabelK2, Label160, "K2: the same for the run before");
    both(LabelNp, Label143, "Np: points of the neighbourhood, the cell and the offsets the table reads");
    // All offset fields get this hint, including those beyond the current point count, which
    // refuseStart does not check.
    for (ui::Edit* e : offsetEdits) e->hint = "Offset of a point of the neighbourhood, relative to the cell";
    // The ranges quoted in these texts are not taken from the run::...Range functions the checks
    // use, so a changed range must also be edited here by hand.
    both(LabelN0, Edit45, "N0: smallest ring length of a trial (1..64)");
    // For example, N0 = 10 and dN0 = 5 give trials of length 10 to 15.
    both(LabeldN0, Edit46, "dN0: spread of the ring length; a trial's length is N0 .. N0 + dN0 (at most 64)");
    both(LabelTB, Edit47, "NB: spread of the number of B cells; a trial has 1 .. 1 + NB of them");
    both(LabelCeq, Edit48, "C=: row limit of a run (1..2003); a run that reaches it counts for NX");

    // The VIEW toggles, and the picture's own legend (its tooltip).
    CheckBox1.hint = "mA: feeding view, draw the primary cells in A (red rings)";
    CheckBox2.hint = "mB: feeding view, draw the primary cells in B (black rings)";
    CheckBox29.hint = "mC: feeding view, draw and record the primary cells that become C (black discs); the test reads them";
    CheckBox30.hint = "mdA: feeding view, draw the dual cells in A (blue flat rings)";
    CheckBox31.hint = "mdB: feeding view, draw the dual cells in B (black flat rings)";
    CheckBox32.hint = "mdC: feeding view, draw and record the dual cells that become C (black flat discs); the test reads them";
    CheckBox34.hint = "Ordinary view: draw the primary layer (blue box B, red box C)";
    CheckBox35.hint = "Ordinary view: draw the dual layer (black ring B, black disc C)";
    CheckBox33.hint = "Ordinary: the space-time view, one row per step; unticked: the feeding view, each cell at the "
                      "height of its own clock";
    Button116.hint = "All: tick the six feeding-view boxes mA ... mdC";
    LabelG.hint = "G: the whole picture, small";
    // Copies LabelG's text, so this line must stay after the one that sets it.
    ImageView.hint = LabelG.hint;
    CheckBox43.hint = "Not Draw: record the runs without drawing them; the test runs far faster";
    // Built each time the tooltip is asked for, from showOptions(), so the legend follows the
    // current VIEW toggles; the two coordinates are ignored.
    pictureTip = [this](int, int) { return view::pictureLegend(showOptions()); };
}

}  // namespace windows
