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
