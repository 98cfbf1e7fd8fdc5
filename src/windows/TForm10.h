#pragma once
// "Correct- incorrect mask": the reference table of masks as a picture. The
// window shows data only; it has no access to the model.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "ui/Ui.h"
#include "view/MaskTable.h"

namespace windows {

class TForm10 : public ui::Form {
public:
    TForm10();

    // Menu bar (MainMenu1).
    ui::MenuItem File1{this, "File1", "File"};
    ui::MenuItem Click121{this, "Click121", "Click 12", &File1};

    // The table, drawn at 1000 × 920 and shown stretched.
    ui::Image Image1{this, "Image1"};
    // What a click on a cell does (below the picture).
    ui::Label LabelClick{this, "LabelClick",
                         "Click a cell to test its mask: the main window stops and clears the test and presses "
                         "Do from mask; then press Start test."};

    void FormShow();
    // Presses on the margin around the picture (the picture takes its own).
    void FormMouseDown(int button, int x, int y);
    // The item only carries its check mark: the layout hides it.
    void Click121Click() {}

    // ---- the table working with the test ----------------------------------------
    // A click on a cell of the table hands its mask to the main window; the
    // mask in use is framed. The main window sets both (TForm1::attachMaskTable).
    std::function<void(int left, int right)> onPickMask;
    std::function<std::pair<int, int>()> currentMask;
    void Image1MouseDown(int button, int x, int y);
    // The tooltip of the cell under a point of the picture: its reference
    // value and what the survey results shown say of it.
    std::string Image1Tip(int x, int y) const;
    // Survey results (`zoo2d3-cli survey --jsonl` lines, sampled or
    // `--exact`) shown beside the reference values.
    ui::MenuItem LoadSurvey1{this, "LoadSurvey1", "Load survey results...", &File1};
    ui::MenuItem ClearSurvey1{this, "ClearSurvey1", "Hide survey results", &File1};
    std::vector<view::MeasuredCell> measured;
    void LoadSurvey1Click();
    // False with a message box when the file cannot be read or holds a line
    // that is not a survey result.
    bool loadSurvey(const std::string& path);
    void ClearSurvey1Click();
};

}  // namespace windows
