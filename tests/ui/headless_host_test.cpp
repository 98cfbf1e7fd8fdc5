// The headless host answers boxes and file dialogs from its queue, first in,
// first out, and says so when a box finds no answer it can take.
#include <gtest/gtest.h>

#include "ui/Ui.h"

namespace {

using Answer = ui::Host::Answer;

// Each case queues one answer and then "next", so the test can check that a box takes exactly one
// entry. With a stop button, "ok" and "yes" answer Ok, and "no" and "cancel" answer Stop. Without
// a stop button only Ok can be given, so "no" and "cancel" still answer Ok but add one note. A
// file name such as "out.txt" is no answer for a box either way: it answers Ok and is noted.
TEST(HeadlessHost, BoxesTakeTheQueuedAnswersInOrder) {
    struct Case {
        const char* queued;
        bool stopButton;
        Answer expected;
        bool noted;
    };
    const Case cases[] = {
        {"ok", true, Answer::Ok, false},       {"yes", true, Answer::Ok, false},
        {"no", true, Answer::Stop, false},     {"cancel", true, Answer::Stop, false},
        {"ok", false, Answer::Ok, false},      {"no", false, Answer::Ok, true},  // OK is the only button
        {"cancel", false, Answer::Ok, true},   {"out.txt", true, Answer::Ok, true},
    };
    for (const Case& c : cases) {
        ui::HeadlessHost host;
        std::vector<std::string> notes;
        host.onUnanswered = [&](const std::string& n) { notes.push_back(n); };
        host.answers = {c.queued, "next"};
        EXPECT_EQ(host.messageBox("Warning", "text", c.stopButton), c.expected) << c.queued << " " << c.stopButton;
        EXPECT_EQ(notes.size(), c.noted ? 1u : 0u) << c.queued << " " << c.stopButton;
        EXPECT_EQ(host.answers, std::vector<std::string>{"next"}) << "one answer taken, the rest kept";
    }
}

// With nothing queued, a box returns the host's answer field, which is Ok until it is set to Stop,
// and the open dialog returns an empty name. Each of these three fallbacks adds one note.
// Meanwhile boxes and fileDialogs log every request, whether it was answered or not.
TEST(HeadlessHost, AnEmptyQueueAnswersOkOrTheSetAnswerAndCancelsDialogs) {
    ui::HeadlessHost host;
    std::vector<std::string> notes;
    host.onUnanswered = [&](const std::string& n) { notes.push_back(n); };
    EXPECT_EQ(host.messageBox("Warning", "text", true), Answer::Ok);
    host.answer = Answer::Stop;  // the survey's way out at the first ambiguity
    EXPECT_EQ(host.messageBox("Warning", "text", true), Answer::Stop);
    EXPECT_EQ(host.openFileName("Rules|*.rca"), "");
    ASSERT_EQ(notes.size(), 3u);
    EXPECT_EQ(notes[0], "message box \"Warning\" found no queued answer: answered OK");
    EXPECT_EQ(notes[2], "open file dialog found no queued answer: cancelled");
    EXPECT_EQ(host.boxes.size(), 2u);
    EXPECT_EQ(host.fileDialogs, std::vector<std::string>{"open Rules|*.rca"});
}

// "cancel" and "no" cancel a save dialog without a note. "ok" is not a name, so it also cancels
// but is noted. The entry after it is then taken as the file name.
TEST(HeadlessHost, FileDialogsTakeANameAndAreCancelledByTheAnswerWords) {
    ui::HeadlessHost host;
    int notes = 0;
    host.onUnanswered = [&](const std::string&) { ++notes; };
    host.answers = {"data/a.dat", "cancel", "no", "ok", "b.png"};
    EXPECT_EQ(host.openFileName("*.dat"), "data/a.dat");
    EXPECT_EQ(host.saveFileName("*.png"), "");
    EXPECT_EQ(host.saveFileName("*.png"), "");
    EXPECT_EQ(notes, 0);
    EXPECT_EQ(host.saveFileName("*.png"), "") << "a dialog needs a name, not ok";
    EXPECT_EQ(notes, 1);
    EXPECT_EQ(host.saveFileName("*.png"), "b.png");
}

}  // namespace
