#include <QApplication>
#include <QLabel>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QLabel l("zoo2d3");
    l.show();
    return app.exec();
}
