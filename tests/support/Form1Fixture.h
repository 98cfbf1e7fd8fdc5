#pragma once
// The main window on the headless host, drawing into a recording canvas, in a
// temporary working directory with the square files present.
#include <gtest/gtest.h>

#include "RecordingCanvas.h"
#include "WorkDir.h"
#include "windows/Headless.h"

namespace testing_support {

class Form1Test : public ::testing::Test {
protected:
    WorkDir dir;  // first: the window writes CA/ca5.dat while it starts
    RecordingCanvas canvas;
    windows::HeadlessApp app{&canvas};
    windows::TForm1& f = *app.form;
    model::Model& m = *app.model;

    void SetUp() override { f.show(); }

    // Uncheck every mask box of both sides (distances 1..11 and the panel's 6).
    void clearMask() {
        for (auto* b : f.leftRule) b->setChecked(false);
        for (auto* b : f.rightRule) b->setChecked(false);
        f.CheckBox39.setChecked(false);
        f.CheckBox40.setChecked(false);
    }
};

}  // namespace testing_support
