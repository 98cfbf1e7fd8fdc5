#pragma once
// "Show T6": the first 37 entries of the period-6 count table as a triangle.
#include <array>
#include <memory>

#include "model/Model.h"
#include "ui/Ui.h"

namespace windows {

class TForm5 : public ui::Form {
public:
    static constexpr int kShown = 37;
    explicit TForm5(const model::Model& model);
    const model::Model& m;
    // Label1 .. Label37: entry k - 1 of t6Count.
    std::array<std::unique_ptr<ui::Label>, kShown> labels;
    void FormShow();
};

}  // namespace windows
