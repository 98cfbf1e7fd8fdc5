// The desktop's help and feedback: F1 opens the About window, the D Work
// panel's abbreviations have tooltips, a refused field is framed in red, and
// the run state stands at the right end of the status bar.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QTest>
#include <QToolTip>

#include "qt/App.h"
#include "qt/Windows.h"
#include "view/MaskTable.h"

namespace {

class UserSideTest : public testing::Test {
protected:
    void SetUp() override {
        app = std::make_unique<qt::App>();
        app->host.autoAnswer = ui::Host::Answer::Ok;
        app->start();
        QTest::qWait(100);
    }
    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QDialog*>(w) && w->isVisible()) w->close();
        app.reset();
    }
    windows::TForm1& f() { return *app->form1; }
    QWidget* widget(const ui::Control& c) { return app->mainWindow->binder().widget(&c); }
    std::unique_ptr<qt::App> app;
};

TEST_F(UserSideTest, F1OpensTheAboutWindow) {
    QAction* item = app->mainWindow->binder().action(&f().F11);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), "&F1");
    EXPECT_EQ(item->shortcut(), QKeySequence(Qt::Key_F1));
    app->mainWindow->activateWindow();
    QApplication::setActiveWindow(app->mainWindow.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(app->mainWindow.get()));
    QTest::keyClick(app->mainWindow.get(), Qt::Key_F1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return app->form2->visible; }, 3000)) << "F1 shows the About window";
    bool dialogShown = false;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible() && d->windowTitle() == "About") dialogShown = true;
    EXPECT_TRUE(dialogShown);
}

TEST_F(UserSideTest, TheAbbreviationsOfTheDWorkPanelHaveTooltips) {
    const ui::Control* explained[] = {&f().LabelNX, &f().LabelTotal, &f().LabelEq0, &f().LabelEq1, &f().LabelEq2,
                                      &f().LabelEqM0, &f().LabelEqM1, &f().LabelEqM2, &f().LabelU0, &f().LabelD0,
                                      &f().LabelDelta, &f().LabelK1, &f().LabelK2, &f().LabelNp, &f().LabelN0,
                                      &f().LabeldN0, &f().LabelTB, &f().LabelCeq, &f().Edit45, &f().Label169};
    for (const ui::Control* c : explained) {
        QWidget* w = widget(*c);
        ASSERT_NE(w, nullptr) << c->name;
        EXPECT_GT(w->toolTip().size(), 10) << c->name;
    }
    EXPECT_TRUE(widget(f().LabelN0)->toolTip().startsWith("N0:"));
    EXPECT_TRUE(widget(f().LabelEq0)->toolTip().contains("Cr"));
}

TEST_F(UserSideTest, ARefusedFieldIsFramedInRedUntilCorrected) {
    auto* edit = qobject_cast<QLineEdit*>(widget(f().Edit47));
    ASSERT_NE(edit, nullptr);
    EXPECT_FALSE(edit->styleSheet().contains("red"));
    QTest::keyClicks(edit, "x");  // "7x"
    f().Button125.click();
    EXPECT_FALSE(f().Timer11.enabled());
    EXPECT_TRUE(edit->styleSheet().contains("red"));
    QStatusBar* bar = app->mainWindow->statusBar();
    bool named = false;
    for (QLabel* l : bar->findChildren<QLabel*>())
        if (l->text() == "NB must be a whole number of at least 1") named = true;
    EXPECT_TRUE(named);
    QTest::keyClick(edit, Qt::Key_Backspace);  // "7"
    EXPECT_FALSE(edit->styleSheet().contains("red"));
}

TEST_F(UserSideTest, TheRunStateStandsAtTheRightEndOfTheStatusBar) {
    auto* state = qobject_cast<QLabel*>(widget(f().RunState));
    auto* message = qobject_cast<QLabel*>(widget(f().StatusBar1));
    ASSERT_NE(state, nullptr);
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(state->text(), "Idle");
    EXPECT_EQ(state->parentWidget(), app->mainWindow->statusBar());
    EXPECT_GT(state->mapTo(app->mainWindow.get(), QPoint(0, 0)).x(),
              message->mapTo(app->mainWindow.get(), QPoint(0, 0)).x());
    f().CheckBox43.setChecked(true);
    f().Button125.click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return state->text().startsWith("Test running"); }, 5000)) << state->text().toStdString();
    f().Button126.click();
    EXPECT_EQ(state->text(), "Idle");
}

}  // namespace

namespace {

TEST_F(UserSideTest, AClickOnTheTableLoadsThatMask) {
    f().showCHANGE21.click();  // View > Table: the dialog opens and returns at once
    qt::FormDialog& dialog = app->host.dialogFor(*app->form10);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.isVisible(); }, 3000));
    QWidget* image = dialog.binder().widget(&app->form10->Image1);
    ASSERT_NE(image, nullptr);
    // The centre of the cell 7/1, from picture pixels to the stretched widget.
    const view::PixelRect cell = view::tableCellRect(7, 1);
    const QPoint at((cell.x1 + cell.x2) / 2 * image->width() / view::kTablePictureWidth,
                    (cell.y1 + cell.y2) / 2 * image->height() / view::kTablePictureHeight);
    QTest::mouseClick(image, Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_EQ(f().Label107.caption(), "7");
    EXPECT_EQ(f().Label108.caption(), "1");
    EXPECT_TRUE(f().CheckBox5.checked());
    dialog.reject();
}

}  // namespace

namespace {

// The table of masks follows its window: its picture, what is drawn onto the
// window and the presses on both scale together; each cell has a tooltip.
TEST_F(UserSideTest, TheTableOfMasksScalesWithItsWindowAndExplainsEachCell) {
    f().showCHANGE21.click();
    qt::FormDialog& dialog = app->host.dialogFor(*app->form10);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.isVisible(); }, 3000));
    QWidget* image = dialog.binder().widget(&app->form10->Image1);
    ASSERT_NE(image, nullptr);
    EXPECT_GE(dialog.layoutScale(), 1.0) << "never smaller than the layout at opening";
    EXPECT_FALSE(dialog.binder().action(&app->form10->Click121)->isVisible()) << "\"Click 12\" does nothing: hidden";

    const auto centre = [&](int left, int right) {
        const view::PixelRect cell = view::tableCellRect(left, right);
        return QPoint((cell.x1 + cell.x2) / 2 * image->width() / view::kTablePictureWidth,
                      (cell.y1 + cell.y2) / 2 * image->height() / view::kTablePictureHeight);
    };
    for (const QSize client : {QSize(702 * 3 / 2, 705 * 3 / 2), QSize(702 * 3 / 4, 705)}) {
        dialog.resize(client.width(), client.height() + (dialog.height() - dialog.client()->height()));
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.client()->size() == client; }, 3000));
        const double scale = std::min(client.width() / 702.0, client.height() / 705.0);
        EXPECT_DOUBLE_EQ(dialog.layoutScale(), scale);
        EXPECT_EQ(image->geometry(), QRect(0, 0, qRound(681 * scale), qRound(641 * scale)));

        // A click on a cell still loads that mask.
        QTest::mouseClick(image, Qt::LeftButton, Qt::NoModifier, centre(9, 7));
        EXPECT_EQ(f().Label107.caption(), "9");
        EXPECT_EQ(f().Label108.caption(), "7");
        QTest::mouseClick(image, Qt::LeftButton, Qt::NoModifier, centre(3, 1));
        EXPECT_EQ(f().Label107.caption(), "3");

        // The tooltip of the cell under the pointer.
        QHelpEvent help(QEvent::ToolTip, centre(31, 15), image->mapToGlobal(centre(31, 15)));
        QApplication::sendEvent(image, &help);
        EXPECT_TRUE(QToolTip::isVisible());
        EXPECT_TRUE(QToolTip::text().startsWith("Mask 31/15")) << QToolTip::text().toStdString();
        const view::PixelRect cell = view::tableCellRect(31, 15);
        EXPECT_EQ(QToolTip::text().toStdString(), app->form10->Image1Tip((cell.x1 + cell.x2) / 2, (cell.y1 + cell.y2) / 2));
        QToolTip::hideText();

        // A press on the margin draws the two green lines at the layout's
        // place, shown scaled with the window.
        const QPoint margin(qRound(690 * scale), qRound(100 * scale));
        QTest::mouseClick(dialog.client(), Qt::LeftButton, Qt::NoModifier, margin);
        EXPECT_EQ(QColor(app->form10Picture->image().pixel(400, 100)), QColor(0, 128, 0))
            << "drawn in the layout's coordinates";
        const QImage shown = dialog.client()->grab().toImage();
        bool green = false;  // scaled smoothly: the line may fall between two pixels, paler
        std::string seen;
        for (int dx = -3; dx <= 3; ++dx) {
            const QColor c = shown.pixelColor(qRound(691 * scale) + dx, qRound(300 * scale));
            green = green || (c.green() - c.red() > 15 && c.green() - c.blue() > 15);
            seen += " " + c.name().toStdString();
        }
        EXPECT_TRUE(green) << "the vertical line, where the press was, at scale " << scale << ":" << seen;
        app->form10Picture->clearTransparent();
    }
    dialog.reject();
}

}  // namespace

namespace {

// Return presses the default button: OK closes the About window. The window
// names the licence.
TEST_F(UserSideTest, ReturnPressesOkInTheAboutWindow) {
    f().F11.click();
    qt::FormDialog& dialog = app->host.dialogFor(*app->form2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.isVisible(); }, 3000));
    bool licence = false;
    for (QLabel* l : dialog.findChildren<QLabel*>())
        if (l->text().contains("MIT License")) licence = true;
    EXPECT_TRUE(licence);
    QTest::keyClick(&dialog, Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog.isVisible(); }, 3000));
    EXPECT_FALSE(app->form2->visible);
}

// "Table beside the test" shows the table without blocking the main window:
// Clear, Do from mask and the keys work while it is open, and it is no
// dependant of the main window. The modal table, minimised, becomes such a
// window and the main window works again.
TEST_F(UserSideTest, TheTableBesideTheTestBlocksNothing) {
    ASSERT_NE(app->tablePanelAction, nullptr);
    app->tablePanelAction->trigger();
    qt::FormDialog& dialog = app->host.dialogFor(*app->form10);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.isVisible(); }, 3000));
    EXPECT_TRUE(dialog.isPanel());
    EXPECT_EQ(dialog.windowModality(), Qt::NonModal);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(app->mainWindow->isEnabled());
    EXPECT_FALSE(dialog.windowFlags() & Qt::Dialog & ~Qt::Window) << "a window of its own";
    dialog.close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.isVisible(); }, 3000));

    // View > Table as before: modal to the main window ...
    f().showCHANGE21.click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.isVisible(); }, 3000));
    EXPECT_FALSE(dialog.isPanel());
    EXPECT_NE(dialog.windowModality(), Qt::NonModal);
    // ... until it is minimised: then it blocks nothing.
    dialog.setWindowState(Qt::WindowMinimized);
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.windowModality() == Qt::NonModal && dialog.isPanel(); }, 3000));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(app->mainWindow->isMinimized());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(app->form10->visible);
    dialog.close();
}

// The picture says what its marks mean (its tooltip), and every VIEW toggle
// has a tooltip.
TEST_F(UserSideTest, ThePictureAndTheViewTogglesExplainThemselves) {
    const std::vector<const ui::Control*> toggles = {&f().CheckBox1,  &f().CheckBox2,  &f().CheckBox29, &f().CheckBox30,
                                                     &f().CheckBox31, &f().CheckBox32, &f().CheckBox33, &f().CheckBox34,
                                                     &f().CheckBox35, &f().Button116,  &f().LabelG};
    for (const ui::Control* c : toggles) {
        QWidget* w = widget(*c);
        ASSERT_NE(w, nullptr) << c->name;
        EXPECT_GT(w->toolTip().size(), 10) << c->name;
    }
    qt::ClientArea* client = app->mainWindow->client();
    // A point of the picture no control covers (below the panels).
    const QPoint at(300, 780);
    QHelpEvent help(QEvent::ToolTip, at, client->mapToGlobal(at));
    QApplication::sendEvent(client, &help);
    EXPECT_TRUE(QTest::qWaitFor([&] { return QToolTip::isVisible(); }, 2000));
    EXPECT_TRUE(QToolTip::text().contains("Feeding view")) << QToolTip::text().toStdString();
    EXPECT_TRUE(QToolTip::text().contains("red ring = A"));
    QToolTip::hideText();
}

}  // namespace
