// What a desktop program is expected to do: menus chosen with Alt and a
// letter, keys for the test and for Quit, a question before a running test
// is closed, settings kept for the next run, a zoomable picture, and windows
// that say what they are for.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include "qt/App.h"

namespace {

QString shotPath(const char* name) {
    QDir().mkpath(QStringLiteral(ZOO_QT_SHOT_DIR));
    return QStringLiteral(ZOO_QT_SHOT_DIR "/") + QLatin1String(name);
}

std::unique_ptr<qt::App> startApp(const std::string& settingsFile = {}, bool experiments = false) {
    qt::AppOptions options;
    options.settingsFile = settingsFile;
    options.experiments = experiments;
    auto app = std::make_unique<qt::App>(options);
    app->host.autoAnswer = ui::Host::Answer::Ok;
    app->start();
    return app;
}

void activate(QWidget* w) {
    w->activateWindow();
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
}

// The items of every menu under `actions` have letters of their own; with
// `everyItem`, every item that can be seen has one (the experiments' long
// menus of look-alike captions run out of letters).
void expectDistinctLetters(const QList<QAction*>& actions, const QString& where, bool everyItem) {
    std::map<QKeySequence, QString> seen;
    for (QAction* a : actions) {
        if (a->isSeparator()) continue;
        const QKeySequence key = QKeySequence::mnemonic(a->text());
        if (everyItem && a->isVisible()) {
            EXPECT_FALSE(key.isEmpty()) << where.toStdString() << ": " << a->text().toStdString() << " has no letter";
        }
        if (!key.isEmpty()) {
            auto [it, fresh] = seen.emplace(key, a->text());
            EXPECT_TRUE(fresh) << where.toStdString() << ": " << a->text().toStdString() << " and "
                               << it->second.toStdString() << " share a letter";
        }
        if (a->menu()) expectDistinctLetters(a->menu()->actions(), a->text(), everyItem && a->isVisible());
    }
}

QMenu* menuOf(qt::App& app, const ui::MenuItem& item) { return app.mainWindow->binder().action(&item)->menu(); }

}  // namespace

TEST(Desktop, MenusAreChosenWithAltAndALetter) {
    for (const bool experiments : {false, true}) {
        auto app = startApp({}, experiments);
        expectDistinctLetters(app->mainWindow->menuBar()->actions(), "menu bar", !experiments);
        if (experiments) continue;
        const std::pair<const ui::MenuItem*, Qt::Key> top[] = {
            {&app->form1->File1, Qt::Key_F}, {&app->form1->View1, Qt::Key_V}, {&app->form1->Help1, Qt::Key_H}};
        for (const auto& [item, key] : top)
            EXPECT_EQ(QKeySequence::mnemonic(app->mainWindow->binder().action(item)->text()),
                      QKeySequence(Qt::ALT | key))
                << item->caption();
        // Alt+F opens "File".
        activate(app->mainWindow.get());
        QMenu* file = menuOf(*app, app->form1->File1);
        QTest::keyClick(app->mainWindow->menuBar(), Qt::Key_F, Qt::AltModifier);
        EXPECT_TRUE(QTest::qWaitFor([&] { return file->isVisible(); }, 2000));
        file->close();
        // A caption that changes keeps its letter.
        app->form1->Savepicture1.setCaption("Save the picture...");
        EXPECT_EQ(app->mainWindow->binder().action(&app->form1->Savepicture1)->text(), "Save the &picture...");
    }
    EXPECT_EQ(qt::markMnemonic("Fish & chips", QLatin1Char('c')), "Fish && &chips");
}

TEST(Desktop, KeysStartAndStopTheTestAndClosingARunningTestAsksFirst) {
    auto app = startApp();
    windows::TForm1& f = *app->form1;
    qt::MainWindow* w = app->mainWindow.get();
    activate(w);
    EXPECT_EQ(app->mainWindow->binder().action(&f.Starttest1)->shortcut(), QKeySequence(Qt::Key_F5));
    QTest::keyClick(w, Qt::Key_F5);
    EXPECT_TRUE(f.testInProgress()) << "F5 starts the test";
    QTest::keyClick(w, Qt::Key_F5, Qt::ShiftModifier);
    EXPECT_FALSE(f.testInProgress()) << "Shift+F5 stops it";

    // Idle: Quit closes without a question.
    EXPECT_EQ(app->quitAction->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
    app->host.boxes.clear();
    EXPECT_TRUE(app->mayClose());
    EXPECT_TRUE(app->host.boxes.empty());

    // Running: Ctrl+Q asks; "Keep running" keeps the window and the test.
    QTest::keyClick(w, Qt::Key_F5);
    ASSERT_TRUE(f.testInProgress());
    app->host.autoAnswer = ui::Host::Answer::Stop;
    QTest::keyClick(w, Qt::Key_Q, Qt::ControlModifier);
    ASSERT_EQ(app->host.boxes.size(), 1u);
    EXPECT_NE(app->host.boxes[0].text.find("The test is running"), std::string::npos);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(f.testInProgress());
    // "Close" closes, and the windows it opened with it.
    f.showCHANGE21.click();
    QDialog& table = app->host.dialogFor(*app->form10);
    ASSERT_TRUE(QTest::qWaitFor([&] { return table.isVisible(); }, 2000));
    app->host.autoAnswer = ui::Host::Answer::Ok;
    app->quitAction->trigger();
    EXPECT_EQ(app->host.boxes.size(), 2u);
    EXPECT_FALSE(w->isVisible());
    EXPECT_FALSE(table.isVisible());
}

TEST(Desktop, SettingsAreKeptForTheNextRun) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string file = dir.filePath(QStringLiteral("zoo2d3.conf")).toStdString();
    const QString pictures = dir.filePath(QStringLiteral("pictures"));
    ASSERT_TRUE(QDir().mkpath(pictures));
    const std::string pngFilter = "PNG picture (*.png)|*.png";
    {
        auto app = startApp(file);
        windows::TForm1& f = *app->form1;
        f.setMaskBoxes(13, 5);
        f.CheckBox43.setChecked(true);  // "Not Draw"
        app->mainWindow->resize(700, 500);
        app->host.autoFileName = (pictures + QStringLiteral("/ring.png")).toStdString();
        app->savePicture();
        app->mainWindow->close();
    }
    auto app = startApp(file);
    windows::TForm1& f = *app->form1;
    EXPECT_EQ(f.maskCodes(), (std::pair<int, int>(13, 5)));
    EXPECT_TRUE(f.offsetsAreTheMasks()) << "the mask comes back ready to test (Do from mask)";
    EXPECT_TRUE(f.CheckBox43.checked());
    EXPECT_EQ(app->mainWindow->size(), QSize(700, 500));
    EXPECT_EQ(app->host.lastDirectory(pngFilter), pictures);

    // Without a settings file (tests, scripts) the program starts as delivered.
    auto plain = startApp();
    EXPECT_EQ(plain->form1->maskCodes(), (std::pair<int, int>(3, 1)));
    EXPECT_FALSE(plain->form1->CheckBox43.checked());
    EXPECT_TRUE(plain->host.lastDirectory(pngFilter).isEmpty());
}

// A place remembered on a larger screen comes back whole on a smaller one.
TEST(Desktop, ARememberedWindowLargerThanTheScreenIsFittedIntoIt) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string file = dir.filePath(QStringLiteral("zoo2d3.conf")).toStdString();
    const QRect avail = QGuiApplication::primaryScreen()->availableGeometry();
    {
        auto app = startApp(file);
        app->mainWindow->setGeometry(avail.x() + 300, avail.y() + 200, avail.width() + 600, avail.height() + 400);
        app->mainWindow->close();
    }
    auto app = startApp(file);
    const QRect g = app->mainWindow->frameGeometry();
    EXPECT_TRUE(avail.contains(g)) << g.x() << "," << g.y() << " " << g.width() << "x" << g.height() << " within "
                                   << avail.width() << "x" << avail.height();
    EXPECT_EQ(g.size(), avail.size()) << "as large as the screen allows";
}

TEST(Desktop, ThePictureZoomsAndScrollsUnderThePanels) {
    auto app = startApp();
    windows::TForm1& f = *app->form1;
    qt::MainWindow* w = app->mainWindow.get();
    qt::ClientArea* client = w->client();
    auto* scroll = qobject_cast<QScrollArea*>(w->centralWidget());
    ASSERT_NE(scroll, nullptr);
    // A mark beyond the panels' area once the picture is enlarged.
    app->picture.brushColor = ui::rgb(10, 200, 30);
    app->picture.brushStyle = ui::BrushStyle::Solid;
    app->picture.fillRect(690, 550, 710, 570);

    EXPECT_FALSE(app->zoomResetAction->isEnabled());
    activate(w);
    QTest::keyClick(w, Qt::Key_Plus, Qt::ControlModifier);  // Ctrl++
    EXPECT_EQ(w->zoom(), 1.5);
    EXPECT_EQ(client->size(), QSize(1500, 1200));
    EXPECT_GT(scroll->horizontalScrollBar()->maximum(), 0) << "the window scrolls over the enlarged picture";
    EXPECT_EQ(client->grab().toImage().pixelColor(1050, 840), QColor(10, 200, 30));
    // A press reaches the cell under it: client (30, 45) is picture (20, 30), cell 0.
    const auto before0 = f.m.primaryRow[0];
    QTest::mouseClick(client, Qt::LeftButton, {}, QPoint(30, 45));
    EXPECT_NE(f.m.primaryRow[0], before0);
    w->zoomBy(+1);
    client->grab().toImage().save(shotPath("main-zoom-200.png"));

    app->zoomResetAction->trigger();
    EXPECT_EQ(client->size(), QSize(1000, 800));
    app->zoomOutAction->trigger();
    app->zoomOutAction->trigger();
    EXPECT_EQ(w->zoom(), 0.5);
    EXPECT_EQ(client->size(), QSize(1000, 800)) << "the controls keep their places";
    const auto moveTo = [&](QPointF at) {
        QMouseEvent move(QEvent::MouseMove, at, client->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(client, &move);
    };
    moveTo(QPointF(50, 300));  // picture (100, 600)
    EXPECT_EQ(f.Label13.caption(), "20");
    EXPECT_EQ(f.Label14.caption(), "120");
    moveTo(QPointF(960, 780));  // beside the reduced picture: nothing reaches the form
    EXPECT_EQ(f.Label14.caption(), "120");
    w->grab().toImage().save(shotPath("main-zoom-50.png"));

    // Beside the panels: the whole picture right of the controls shown (the
    // VIEW group ends at 921), at its zoom; the window shows the panels with
    // the counts from its left edge on.
    app->besideAction->trigger();
    const int at = w->panelsRight() + 8;
    EXPECT_EQ(at, 929);
    EXPECT_EQ(client->shownPicture(), QRect(at, 0, 500, 400));
    EXPECT_EQ(client->size(), QSize(at + 500, 800));
    EXPECT_EQ(scroll->horizontalScrollBar()->value(), 0) << "the counts stay in view";
    EXPECT_EQ(client->grab().toImage().pixelColor(at + 350, 280), QColor(10, 200, 30));
    moveTo(QPointF(at + 50, 300));  // picture (100, 600)
    EXPECT_EQ(f.Label13.caption(), "20");
    EXPECT_EQ(f.Label14.caption(), "120");
    moveTo(QPointF(40, 300));  // under the panels there is no picture now
    EXPECT_EQ(f.Label13.caption(), "20");
    const auto again0 = f.m.primaryRow[0];
    QTest::mouseClick(client, Qt::LeftButton, {}, QPoint(at + 10, 15));  // picture (20, 30): cell 0
    EXPECT_NE(f.m.primaryRow[0], again0);
    w->grab().toImage().save(shotPath("main-beside-50.png"));
    app->besideAction->trigger();
    EXPECT_EQ(client->shownPicture(), QRect(0, 0, 500, 400));

    while (app->zoomInAction->isEnabled()) app->zoomInAction->trigger();
    EXPECT_EQ(w->zoom(), 4);
    while (app->zoomOutAction->isEnabled()) app->zoomOutAction->trigger();
    EXPECT_EQ(w->zoom(), 0.25);
}

TEST(Desktop, EmptyWindowsSayWhatTheyAreFor) {
    auto app = startApp({}, true);
    const std::pair<ui::Form*, const char*> windows[] = {{app->form4.get(), "About window"},
                                                         {app->form8.get(), "Form8 is an empty window"},
                                                         {app->form16.get(), "Form16 is an empty window"},
                                                         {app->form17.get(), "Form17 is an empty window"}};
    for (const auto& [form, says] : windows) {
        app->host.showModal(*form);
        QDialog& dialog = app->host.dialogFor(*form);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        bool found = false;
        for (QLabel* l : dialog.findChildren<QLabel*>()) {
            if (!l->text().contains(QLatin1String(says)) || !l->isVisible()) continue;
            found = true;
            // The whole text fits inside the window.
            EXPECT_LE(l->heightForWidth(l->width()), l->height()) << form->name;
            EXPECT_LE(l->geometry().right(), dialog.width()) << form->name;
        }
        EXPECT_TRUE(found) << form->name;
        if (form == app->form8.get()) dialog.grab().save(shotPath("form8.png"));
        if (form == app->form4.get()) dialog.grab().save(shotPath("form4-help.png"));
        dialog.reject();
    }
}
