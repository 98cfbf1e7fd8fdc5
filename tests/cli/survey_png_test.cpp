// survey --png as a user runs it: the picture shows what the lines hold, the
// second reading of distance 6 included.
#include <gtest/gtest.h>

#include <string>

#include "../support/FileText.h"
#include "../support/RunCli.h"
#include "../support/WorkDir.h"

namespace {

using testing_support::readAll;
using testing_support::runCli;

// 33/1 (the reference: broken) played with and without the rule's reading of
// distance 6: the panel's reading is the same in both (4/54), so the two
// pictures differ only where the second reading is drawn. 39/1 too, whose
// two readings the same survey draws together with the first.
TEST(SurveyPng, TheSecondReadingOfDistanceSixIsInThePicture) {
    testing_support::WorkDir dir;
    const auto one = runCli("survey --cells 33/1,3/1 --trials 60 --jobs 1 --png one.png");
    if (one.output.find("not available in this build") != std::string::npos) GTEST_SKIP() << "built without Qt";
    ASSERT_EQ(one.status, 0) << one.output;
    const auto both = runCli("survey --cells 33/1,3/1 --trials 60 --jobs 1 --rule-distance-6 --png both.png");
    ASSERT_EQ(both.status, 0) << both.output;
    // Both surveys read the panel's 4/54 (the reference says broken).
    EXPECT_NE(one.output.find("4/54 (ref #)"), std::string::npos) << one.output;
    EXPECT_NE(both.output.find("4/54 (ref #)"), std::string::npos) << both.output;
    EXPECT_NE(both.output.find("[r6 #, rule]"), std::string::npos) << both.output;
    const std::string a = readAll("one.png"), b = readAll("both.png");
    ASSERT_GT(a.size(), 1000u);
    ASSERT_GT(b.size(), 1000u);
    EXPECT_NE(a, b) << "the picture leaves out the rule's reading";
    // The same survey drawn again from its lines gives the same picture.
    const auto again = runCli("survey --cells 33/1,3/1 --trials 60 --jobs 1 --rule-distance-6 --jsonl l.jsonl");
    ASSERT_EQ(again.status, 0) << again.output;
    ASSERT_EQ(runCli("survey --from l.jsonl --png from.png").status, 0);
    EXPECT_EQ(readAll("from.png"), b);
}

}  // namespace
