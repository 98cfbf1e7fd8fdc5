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

    form2 = std::make_unique<windows::TForm2>();
    form2->host = &host;
    form10 = std::make_unique<windows::TForm10>();
    form10->host = &host;
    form10Picture = std::make_unique<QtCanvas>(form10->width, form10->height);
    form10->canvas = form10Picture.get();
    host.setPicture(*form10, form10Picture.get());
    // What is drawn straight onto the window lasts until it is shown again.
    form10->onShow = [this, show = form10->onShow] {
        form10Picture->clearTo(ui::kButtonFace);
        if (show) show();
    };
    form1->form2 = form2.get();
    form1->form10 = form10.get();

    timers = std::make_unique<QtTimers>(scheduler);
    mainWindow = std::make_unique<MainWindow>(*form1, &picture);
    host.mainWindow = mainWindow.get();
}

App::~App() {
    // Views first: they hold callbacks into the forms. The dialogs are
    // children of the main window, so they go before it.
    host.closeAll();
    mainWindow.reset();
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
