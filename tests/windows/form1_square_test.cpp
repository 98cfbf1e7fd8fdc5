// The square lattice through the main window: the pair experiment of Timer6,
// the noise of the B1X readers, "Kind", and the neighbourhood picture.
#include <gtest/gtest.h>

#include "../support/Form1Fixture.h"
#include "engine/Square.h"
#include "view/SquarePicture.h"

namespace {

using testing_support::Form1Test;

TEST_F(Form1Test, PairExperimentPlacesTheCentreAndTheTrialsCell) {
    f.Edit1.setText("21");  // centre (10, 10)
    f.Begim1.click();
    EXPECT_TRUE(f.Timer6.enabled());

    // Trial 0: a C in the centre and a C at (column 0, row 0).
    f.Timer6Timer();
    EXPECT_FALSE(f.Timer6.enabled());
    EXPECT_TRUE(f.Timer1.enabled());
    EXPECT_EQ(m.cCellCount, 2);
    EXPECT_EQ(m.bCellCount, 0);
    EXPECT_EQ(m.latticeCells[10][10], model::C);
    EXPECT_EQ(m.latticeCells[0][0], model::C);
    EXPECT_EQ(m.latticeCells[0][1], model::A);

    // "C ? B": the centre is a B; trial 1 is (0, 1), trial 2 (1, 1).
    f.CorB1.click();
    EXPECT_TRUE(f.CorB1.checked());
    f.Timer6Timer();
    EXPECT_EQ(m.cCellCount, 1);
    EXPECT_EQ(m.bCellCount, 1);
    EXPECT_EQ(m.latticeCells[10][10], model::B);
    EXPECT_EQ(m.latticeCells[1][0], model::C) << "column a = 0, row b = 1";
    EXPECT_EQ(m.latticeCells[0][0], model::A) << "the previous trial's cell is gone";
    f.Timer6Timer();
    EXPECT_EQ(m.latticeCells[1][1], model::C);

    // Trials 3 .. 134 start a run; trial 135 places only the centre and
    // starts none; then the series begins again.
    for (int k = 3; k < engine::kPairTrials; ++k) {
        f.Timer6Timer();
        ASSERT_TRUE(f.Timer1.enabled()) << k;
    }
    EXPECT_EQ(m.latticeCells[15][14], model::C) << "trial 134: (14, 15)";
    f.Timer6Timer();
    EXPECT_FALSE(f.Timer1.enabled());
    EXPECT_EQ(m.cCellCount, 0);
    EXPECT_EQ(m.bCellCount, 1);
    EXPECT_EQ(f.pairTrial, 0);
}

TEST_F(Form1Test, NoiseExchangesAAndBWhereItFalls) {
    // The draws of the noise, made again: every exchange lands on (a, b).
    f.Edit1.setText("64");
    m.noiseCount = 40;
    f.isdef1.setChecked(true);
    f.Center1.click();
    model::Random r = m.random;
    auto expected = m.latticeCells;
    for (int k = 0; k < 40; ++k) {
        const int a = r.next() % 70, b = r.next() % 70;
        if (a < 64 && b < 64) {
            auto& s = expected[a][b];
            if (s == model::A) s = model::B;
            else if (s == model::B) s = model::A;
        }
    }
    f.planeScript("CA/none.dat", true);
    // "xsta 68" and "X ma" keep every C and B where it stands.
    EXPECT_EQ(m.latticeCells, expected);
    f.isdef1.setChecked(false);
    f.Center1.click();
    const auto centre = m.latticeCells;
    f.planeScript("CA/none.dat", true);
    EXPECT_EQ(m.latticeCells, centre) << "\"is def\" off: no noise";
    EXPECT_EQ(f.StatusBar1.caption(), "Not found: CA/none.dat");
}

// "Line" and "Line Center" are on the lattice the cycle run works on: the run
// does not stop at once, as it does on a lattice of A.
TEST_F(Form1Test, LinesAreWhatTheCycleRunStartsFrom) {
    for (ui::MenuItem* item : {&f.LineCenter1, &f.Line1}) {
        SCOPED_TRACE(item->caption());
        f.Edit1.setText("11");
        item->click();
        int onLattice = 0;
        for (int r = 0; r < 11; ++r)
            for (int c = 0; c < 11; ++c) onLattice += m.latticeCells[r][c] != model::A;
        EXPECT_GE(onLattice, 5);
        f.Cycle1.click();
        ASSERT_TRUE(f.Timer2.enabled());
        f.Timer2.tick();
        EXPECT_TRUE(f.Timer2.enabled()) << "the run goes on";
        EXPECT_GE(m.cycleCount, 1);
        f.Timer2.setEnabled(false);
    }
}

TEST_F(Form1Test, KindSquareOpensTheSquareRuleWindowAt51) {
    f.RadioGroup3.setItemIndex(0);
    EXPECT_FALSE(app.squareRca->visible);
    f.RadioGroup3.setItemIndex(2);
    EXPECT_EQ(m.squareRows, 51);
    EXPECT_EQ(m.squareCols, 51);
    EXPECT_TRUE(app.squareRca->visible);
    EXPECT_EQ(app.squareRca->RadioGroup1.itemIndex(), 3) << "start-up's \"4\"";
}

TEST(NeighbourPicture, ClassNumbers) {
    EXPECT_EQ(view::neighbourClass(0, 0), 0);
    EXPECT_EQ(view::neighbourClass(1, 0), 1);
    EXPECT_EQ(view::neighbourClass(-1, -1), 2);
    EXPECT_EQ(view::neighbourClass(0, -2), 3);
    EXPECT_EQ(view::neighbourClass(2, -1), 4);
    EXPECT_EQ(view::neighbourClass(3, 3), 11);
    EXPECT_EQ(view::neighbourClass(-4, 4), 14);
    EXPECT_EQ(view::neighbourClass(5, 0), 15);
    EXPECT_EQ(view::neighbourClass(-1, 5), 16);
    EXPECT_EQ(view::neighbourClass(2, 5), 0);
    EXPECT_EQ(view::neighbourClass(5, 5), 0);
}

}  // namespace
