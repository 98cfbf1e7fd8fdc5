#include <QApplication>

#include "qt/App.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    qt::setUpApplication();
    qt::App app;
    app.start();
    return application.exec();
}
