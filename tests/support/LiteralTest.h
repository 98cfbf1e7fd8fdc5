#pragma once
// The D Work test played literally: trial by trial, step by step, cell by
// cell, with byte and int matrices and no bit tricks. It is the plain reading
// of what a trial is (the draw of the trial, Random, the recording of every
// shown step, the theory pass with its resolution table), written apart from
// the program's fast paths: the oracle the command line is held against, and
// the slow baseline the benchmarks measure it by.
#include <memory>

#include "cli/DWork.h"
#include "engine/Step.h"
#include "engine/Theory.h"
#include "model/Model.h"
#include "windows/Headless.h"

namespace testing_support {

struct LiteralResult {
    long long trials = 0;      // Ntot: the model's trial count after the last trial
    long long hits = 0;        // NX: runs that reached the history limit
    engine::Evaluation table;  // total, the six counts and U of the table (the rest stays 0)
    int ambiguities = 0;
    bool stopped = false;      // a 4-point ambiguity ended the test
};

// Plays `trials` trials of the test on `m`, a model after start-up and "Start
// test": its fields testLengthBase, testLengthSpan, testBSpan, cCellsWanted,
// historyLimit, testPointCount, testOffsets, its table of that point count and
// its generator are the test's. The steps follow `mask`, the rule of the
// window. The test's view options are assumed: feeding view, C marks of both
// layers recorded (mC, mdC), A marks not, "DrRab 37" off, one step per press.
// Stops early when a 4-point ambiguity ends the test.
LiteralResult playLiteral(model::Model& m, const engine::Mask& mask, long long trials);

// The main window as the command line prepares it for the test of `o`: its
// mask codes (with the rule's distance 6 when asked), fields and point count
// (the trial count, the jobs, one step per tick and the way out of a Warning
// box play no part). Start-up, the mask boxes, the fields, "Do from mask" or
// "Npoint", then "Start test"; no trial has been drawn yet.
std::unique_ptr<windows::HeadlessApp> prepareTest(const cli::DWorkOptions& o);

}  // namespace testing_support
