#include "qt/App.h"

#include <QApplication>
#include <QFileInfo>
#include <QPalette>
#include <QStyleFactory>

namespace qt {

void setUpApplication() {
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QPalette pal = QApplication::palette();
    pal.setColor(QPalette::Window, toQColor(ui::kButtonFace));
    pal.setColor(QPalette::Button, toQColor(ui::kButtonFace));
    QApplication::setPalette(pal);
    QFont font = QApplication::font();
    font.setPixelSize(11);
    QApplication::setFont(font);
}

App::App() : model(std::make_unique<model::Model>()) {
    form1 = std::make_unique<windows::TForm1>(*model, scheduler, host, picture);
    form1->Savepicture1.onClick = [this] { savePicture(); };

    // ZOO-WIRE: the secondary windows ("About", "Correct- incorrect mask")
    // are created here once they exist; the menu opens them through form1.
    form1->form2 = form2.get();
    form1->form10 = form10.get();

    timers = std::make_unique<QtTimers>(scheduler);
    mainWindow = std::make_unique<MainWindow>(*form1, &picture);
    host.mainWindow = mainWindow.get();
}

App::~App() {
    // Views first: they hold callbacks into the forms.
    mainWindow.reset();
    host.closeAll();
    timers.reset();
}

void App::start() {
    mainWindow->show();
    form1->show();
}

void App::savePicture() {
    std::string name = host.saveFileName("PNG picture (*.png)|*.png");
    if (name.empty()) return;
    if (QFileInfo(QString::fromStdString(name)).suffix().isEmpty()) name += ".png";
    picture.savePng(name);
}

}  // namespace qt
