// The limit beside the program's start-up: a bare Qt Widgets window of the size
// of the first board, shown at once, that runs until it is told to end.
#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    QWidget window;
    window.setFixedSize(192, 128);
    window.show();
    return QApplication::exec();
}
