// The desktop front end on the offscreen platform: the main window as it
// comes up, both directions of the control binding, the picture's mouse,
// the menus and the test run on real timers.
#include <gtest/gtest.h>

#include <set>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include "qt/App.h"

namespace {

QString shotPath(const char* name) {
    QDir().mkpath(QStringLiteral(ZOO_QT_SHOT_DIR));
    return QStringLiteral(ZOO_QT_SHOT_DIR "/") + QLatin1String(name);
}

int distinctColours(const QImage& image) {
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2) colours.insert(image.pixel(x, y));
    return static_cast<int>(colours.size());
}

QStringList visibleActions(const QList<QAction*>& actions) {
    QStringList out;
    for (QAction* a : actions)
        if (a->isVisible() && !a->isSeparator()) out << QString(a->text()).remove(QLatin1Char('&'));
    return out;
}

class FrontTest : public testing::Test {
protected:
    void SetUp() override {
        app = std::make_unique<qt::App>();
        app->host.autoAnswer = ui::Host::Answer::Ok;
        app->start();
        // Let the window come up and the memos show their text.
        QTest::qWait(qt::FormBinder::kMemoRefreshMs + 100);
    }
    void TearDown() override { app.reset(); }

    windows::TForm1& f() { return *app->form1; }
    template <typename W>
    W* w(const ui::Control& c) {
        QWidget* widget = app->mainWindow->binder().widget(&c);
        EXPECT_NE(widget, nullptr) << c.name;
        return qobject_cast<W*>(widget);
    }
    QString text(const ui::Label& l) { return w<QLabel>(l)->text(); }

    std::unique_ptr<qt::App> app;
};

TEST_F(FrontTest, MainWindowComesUpIdleWithTheStartUpValues) {
    EXPECT_EQ(app->mainWindow->windowTitle(), QStringLiteral("Zidured oz Oduvevorevovo 2d3 (Ilustration Program)"));
    EXPECT_EQ(text(f().Label107), "3");
    EXPECT_EQ(text(f().Label108), "1");
    const std::pair<const ui::Edit*, const char*> fields[] = {{&f().Edit45, "20"}, {&f().Edit46, "5"},
                                                              {&f().Edit47, "7"},  {&f().Edit48, "2000"},
                                                              {&f().Edit1, "11"},  {&f().Edit7, "1"}};
    for (const auto& [edit, value] : fields) {
        auto* line = w<QLineEdit>(*edit);
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->text(), value) << edit->name;
        EXPECT_TRUE(line->isVisible()) << edit->name;
    }
    auto* memo = w<QPlainTextEdit>(f().RichEdit3);
    ASSERT_NE(memo, nullptr);
    EXPECT_TRUE(memo->isVisible());
    EXPECT_TRUE(memo->toPlainText().contains(QStringLiteral("MainMenu -> View -> Table")));
    EXPECT_FALSE(app->timers->armed(f().Timer1)) << "the program comes up idle";

    // Hidden controls exist but are not shown, also inside a hidden group.
    EXPECT_FALSE(w<QWidget>(f().GroupBoxTheory)->isVisible());
    EXPECT_FALSE(w<QWidget>(f().RadioGroup12)->isVisible());
    EXPECT_FALSE(w<QWidget>(f().CheckBox8)->isVisible());
    EXPECT_FALSE(w<QWidget>(f().Button127)->isVisible());
    EXPECT_TRUE(w<QWidget>(f().Button129)->isVisible());

    // Menus: only "File", "View" > "Table" and "Help" > "F1" are offered.
    QMenuBar* bar = app->mainWindow->menuBar();
    EXPECT_EQ(visibleActions(bar->actions()), (QStringList{"File", "View", "Help"}));
    std::map<QString, QStringList> items;
    for (QAction* a : bar->actions())
        if (a->menu()) items[QString(a->text()).remove(QLatin1Char('&'))] = visibleActions(a->menu()->actions());
    EXPECT_EQ(items["File"], (QStringList{"Start test", "Stop test", "Clear results", "Exact Cr of this mask...",
                                          "Save picture...", "Save picture with caption...", "Save test state...",
                                          "Load test state...", "Quit"}));
    EXPECT_EQ(items["View"], (QStringList{"Table", "Zoom in", "Zoom out", "Actual size", "Picture beside the panels",
                                          "Table beside the test"}));
    EXPECT_EQ(items["Help"], QStringList{"F1"});

    // The whole client area with its picture, and the window as shown.
    const QImage client = app->mainWindow->client()->grab().toImage();
    EXPECT_EQ(client.size(), QSize(1000, 800));
    EXPECT_TRUE(client.save(shotPath("main-client.png")));
    EXPECT_GE(distinctColours(client), 8);
    const QImage window = app->mainWindow->grab().toImage();
    EXPECT_TRUE(window.save(shotPath("main-window.png")));
    EXPECT_GE(distinctColours(window), 8);
}

TEST_F(FrontTest, WidgetsAndControlsFollowEachOther) {
    // User to program: a mask box, a typed field, the spinner, a radio item.
    auto* box3 = w<QCheckBox>(f().CheckBox5);  // left distance 3
    QTest::mouseClick(box3, Qt::LeftButton);
    EXPECT_TRUE(f().CheckBox5.checked());
    EXPECT_EQ(text(f().Label107), "7");

    auto* n0 = w<QLineEdit>(f().Edit45);
    n0->selectAll();
    QTest::keyClicks(n0, "33");
    EXPECT_EQ(f().m.testLengthBase, 33);

    auto* spinner = app->mainWindow->binder().widget(&f().UpDown2);
    ASSERT_NE(spinner, nullptr);
    auto arrows = spinner->findChildren<QToolButton*>();
    ASSERT_EQ(arrows.size(), 2);
    QToolButton* up = arrows[0]->arrowType() == Qt::UpArrow ? arrows[0] : arrows[1];
    QTest::mouseClick(up, Qt::LeftButton);
    EXPECT_EQ(f().m.ringLength, 12);
    EXPECT_EQ(w<QLineEdit>(f().Edit1)->text(), "12");

    auto radios = w<QWidget>(f().RadioGroup15)->findChildren<QRadioButton*>();
    ASSERT_EQ(radios.size(), 7);
    QRadioButton* five = nullptr;
    for (QRadioButton* r : radios)
        if (r->text() == "5") five = r;
    ASSERT_NE(five, nullptr);
    QTest::mouseClick(five, Qt::LeftButton);
    EXPECT_EQ(f().RadioGroup15.itemIndex(), 2);
    EXPECT_EQ(f().m.testPointCount, 5);
    EXPECT_EQ(text(f().Label143), "5");
    EXPECT_TRUE(w<QLineEdit>(f().Edit39)->isVisible());
    // A second click on the selected item keeps it selected.
    QTest::mouseClick(five, Qt::LeftButton);
    EXPECT_TRUE(five->isChecked());
    for (QRadioButton* r : radios) EXPECT_EQ(r->isChecked(), r == five);

    // Program to user: values, visibility and enabled state show at once.
    f().CheckBox5.setChecked(false);
    EXPECT_FALSE(box3->isChecked());
    EXPECT_EQ(text(f().Label107), "3");
    f().Edit45.setText("21");
    EXPECT_EQ(n0->text(), "21");
    f().RadioGroup15.setItemIndex(-1);
    for (QRadioButton* r : radios) EXPECT_FALSE(r->isChecked());
    f().Button126.setEnabled(false);
    EXPECT_FALSE(w<QPushButton>(f().Button126)->isEnabled());
    f().CheckBox44.setChecked(false);  // "Ri or Dr" hides the instructions
    EXPECT_FALSE(w<QWidget>(f().RichEdit3)->isVisible());
}

TEST_F(FrontTest, PictureMouseReachesTheFormInPictureCoordinates) {
    QWidget* client = app->mainWindow->client();
    QMouseEvent move(QEvent::MouseMove, QPointF(100, 600), client->mapToGlobal(QPointF(100, 600)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(client, &move);
    EXPECT_EQ(f().Label13.caption(), "20");
    EXPECT_EQ(f().Label14.caption(), "120");

    // A press on cell 0 (left of the instruction memo) edits the ring; one on
    // the memo, over cell 3, stays with the memo.
    const auto before0 = f().m.primaryRow[0], before3 = f().m.primaryRow[3];
    QTest::mouseClick(client, Qt::LeftButton, {}, QPoint(20, 30));
    EXPECT_NE(f().m.primaryRow[0], before0);
    QTest::mouseClick(client->childAt(QPoint(100, 30)), Qt::LeftButton);
    EXPECT_EQ(f().m.primaryRow[3], before3);
}

TEST_F(FrontTest, TheViewGroupShowsASmallCopyOfThePicture) {
    QWidget* copy = app->mainWindow->binder().widget(&f().ImageView);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->isVisible());
    EXPECT_EQ(copy->geometry(), QRect(160, 32, 28, 28));
    app->picture.brushColor = ui::rgb(200, 0, 0);
    app->picture.brushStyle = ui::BrushStyle::Solid;
    app->picture.fillRect(0, 0, 1000, 800);
    EXPECT_TRUE(QTest::qWaitFor([&] { return copy->grab().toImage().pixelColor(14, 14) == QColor(200, 0, 0); }, 3000))
        << "the copy follows the picture";
}

TEST_F(FrontTest, SavePictureWritesThePictureAsPng) {
    const QString base = shotPath("saved-picture");
    QFile::remove(base + ".png");
    app->host.autoFileName = base.toStdString();
    app->picture.setPixel(500, 400, ui::rgb(1, 2, 3));
    QAction* save = app->mainWindow->binder().action(&f().Savepicture1);
    ASSERT_NE(save, nullptr);
    save->trigger();
    QImage saved(base + ".png");
    ASSERT_EQ(saved.size(), QSize(1000, 800));
    EXPECT_EQ(saved.pixel(500, 400), qRgb(1, 2, 3));
}

// "Save picture with caption..." writes the picture with a strip below it
// that names the mask, the trial and the ring length.
TEST_F(FrontTest, SavePictureWithCaptionAddsAStripBelowThePicture) {
    const QString base = shotPath("saved-picture-caption");
    QFile::remove(base + ".png");
    app->host.autoFileName = base.toStdString();
    app->picture.setPixel(500, 400, ui::rgb(1, 2, 3));
    ASSERT_NE(app->captionAction, nullptr);
    app->captionAction->trigger();
    QImage saved(base + ".png");
    ASSERT_EQ(saved.width(), 1000);
    ASSERT_GT(saved.height(), 800 + 12) << "room for a line of text";
    EXPECT_EQ(saved.pixel(500, 400), qRgb(1, 2, 3)) << "the picture as it is";
    int dark = 0;
    for (int y = 800; y < saved.height(); ++y)
        for (int x = 0; x < 400; ++x) dark += qGray(saved.pixel(x, y)) < 100;
    EXPECT_GT(dark, 50) << "the caption is written in the strip";
    int darkRight = 0;
    for (int y = 800; y < saved.height(); ++y)
        for (int x = 600; x < 1000; ++x) darkRight += qGray(saved.pixel(x, y)) < 100;
    EXPECT_EQ(darkRight, 0) << "one short line, on white";
}

TEST_F(FrontTest, SavePictureSaysSoWhenItCannotWrite) {
    app->host.autoFileName = "/nonexistent-directory/picture.png";
    app->host.autoAnswer = ui::Host::Answer::Ok;
    app->host.boxes.clear();
    app->mainWindow->binder().action(&f().Savepicture1)->trigger();
    ASSERT_EQ(app->host.boxes.size(), 1u);
    EXPECT_NE(app->host.boxes[0].text.find("/nonexistent-directory/picture.png"), std::string::npos);
}

// Opens a window through its menu item and runs `whileOpen` while it is
// shown (also when opening blocks in an event loop of its own); the dialog is
// rejected after that at the latest.
bool withDialog(QAction* item, const std::function<void(QDialog&)>& whileOpen) {
    bool opened = false, done = false;
    // Local timers: nothing of this call can fire into a later test.
    QTimer inside, guard;
    inside.setSingleShot(true);
    guard.setSingleShot(true);
    QObject::connect(&inside, &QTimer::timeout, [&] {
        QDialog* dialog = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) dialog = d;
        if (dialog) {
            opened = true;
            whileOpen(*dialog);
            if (dialog->isVisible()) dialog->reject();
        }
        done = true;
    });
    QObject::connect(&guard, &QTimer::timeout, [&] {  // never hang on a window that did not close
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QDialog*>(w) && w->isVisible()) w->close();
        done = true;
    });
    inside.start(300);
    guard.start(15000);
    item->trigger();
    EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 20000));
    return opened;
}

TEST_F(FrontTest, TableAndAboutOpenModallyWhileTheTestRunsOn) {
    f().Button125.click();  // "Start test"
    // The run goes on: steps are taken (one per tick while the picture is drawn).
    const auto runsWhileOpen = [&] {
        const auto trial = f().m.testTrialCount;
        const auto step = f().m.stepCount;
        return QTest::qWaitFor([&] { return f().m.testTrialCount != trial || f().m.stepCount > step + 5; }, 5000);
    };
    QImage table, inside;
    QString title;
    bool modal = false, ran = false;
    ASSERT_TRUE(withDialog(app->mainWindow->binder().action(&f().showCHANGE21), [&](QDialog& d) {
        title = d.windowTitle();
        modal = d.isModal() || d.windowModality() != Qt::NonModal;
        ran = runsWhileOpen();
        auto& dialog = static_cast<qt::FormDialog&>(d);
        // The table follows its window's size: at the layout's own size it
        // shows pixel for pixel.
        d.resize(d.width() - dialog.client()->width() + 702, d.height() - dialog.client()->height() + 705);
        EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.client()->size() == QSize(702, 705); }, 3000));
        EXPECT_EQ(dialog.layoutScale(), 1.0);
        EXPECT_TRUE(d.grab().toImage().save(shotPath("reference-table.png")));
        table = dialog.client()->grab().toImage();
        // A press on the margin right of the picture draws the green cross
        // lines, over the picture as well.
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(685, 100), dialog.client()->mapToGlobal(QPointF(685, 100)),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(dialog.client(), &press);
        QTest::qWait(100);
        inside = dialog.client()->grab().toImage();
    }));
    EXPECT_TRUE(ran) << "the test goes on while the reference table is open";
    EXPECT_TRUE(modal);
    EXPECT_EQ(title, "Correct- incorrect mask");
    EXPECT_FALSE(app->form10->visible);
    EXPECT_GE(distinctColours(table), 6);
    ASSERT_FALSE(inside.isNull());
    EXPECT_TRUE(inside.save(shotPath("reference-table-margin-press.png")));
    const QColor green(0, 128, 0);
    for (const QPoint p : {QPoint(685, 300), QPoint(685, 20), QPoint(200, 100), QPoint(419, 100), QPoint(5, 100)})
        EXPECT_EQ(inside.pixelColor(p), green) << p.x() << "," << p.y();
    EXPECT_NE(inside.pixelColor(690, 300), green);
    EXPECT_NE(inside.pixelColor(200, 110), green) << "the picture shows beside the lines";
    EXPECT_EQ(inside.pixelColor(200, 110), table.pixelColor(200, 110));

    // Its "OK" hides the About form, which closes the dialog.
    bool closedByOk = false;
    ran = false;
    ASSERT_TRUE(withDialog(app->mainWindow->binder().action(&f().F11), [&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), "About");
        ran = runsWhileOpen();
        EXPECT_TRUE(d.grab().toImage().save(shotPath("about.png")));
        for (QPushButton* b : d.findChildren<QPushButton*>())
            if (b->text() == "OK") QTest::mouseClick(b, Qt::LeftButton);
        closedByOk = !d.isVisible();
    }));
    EXPECT_TRUE(ran) << "the test goes on while the About window is open";
    EXPECT_TRUE(closedByOk);
    EXPECT_FALSE(app->form2->visible);
    f().Button126.click();  // "Stop"
}

TEST_F(FrontTest, StartTestFillsTheCounts) {
    auto* start = w<QPushButton>(f().Button125);
    ASSERT_NE(start, nullptr);
    QTest::mouseClick(start, Qt::LeftButton);
    EXPECT_TRUE(app->timers->armed(f().Timer11));
    QLabel* zero = w<QLabel>(f().Label169);  // beside "=  0"
    bool isNumber = false;
    EXPECT_TRUE(QTest::qWaitFor([&] {
        zero->text().toInt(&isNumber);
        return isNumber;
    }, 20000)) << zero->text().toStdString();
    QElapsedTimer clock;
    clock.start();
    const bool settled = QTest::qWaitFor([&] { return zero->text() == "27"; }, 45000);
    std::printf("\"=  0\" shows %s after %lld ms more (%lld trials)\n", zero->text().toUtf8().constData(),
                static_cast<long long>(clock.elapsed()), static_cast<long long>(f().m.testTrialCount));
    EXPECT_TRUE(settled);
    EXPECT_TRUE(app->host.boxes.empty()) << app->host.boxes.front().text;
    // The test panel's memos are shown (they are filled from the table).
    EXPECT_FALSE(w<QPlainTextEdit>(f().RichEdit4)->toPlainText().isEmpty());
    w<QPushButton>(f().Button126)->click();
    EXPECT_FALSE(app->timers->armed(f().Timer1));
    EXPECT_FALSE(app->timers->armed(f().Timer11));
    EXPECT_TRUE(app->mainWindow->client()->grab().toImage().save(shotPath("main-after-test.png")));
}

}  // namespace
