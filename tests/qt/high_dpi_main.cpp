// The Qt back end on offscreen screens of six device pixel ratios side by side,
// so a test can move the main window from one ratio to another.
#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

int main(int argc, char **argv) {
    QTemporaryDir dir;
    if (!dir.isValid()) return 1;
    QFile config(dir.filePath("screens.json"));
    if (!config.open(QIODevice::WriteOnly)) return 1;
    // Each screen is 1600 x 1200 logical pixels; the first is the primary one.
    config.write(R"({"screens": [
        {"name": "x1", "x": 0, "y": 0, "width": 1600, "height": 1200, "logicalDpi": 96, "dpr": 1},
        {"name": "x1.5", "x": 1600, "y": 0, "width": 2400, "height": 1800, "logicalDpi": 96, "dpr": 1.5},
        {"name": "x2", "x": 4000, "y": 0, "width": 3200, "height": 2400, "logicalDpi": 96, "dpr": 2},
        {"name": "x3", "x": 7200, "y": 0, "width": 4800, "height": 3600, "logicalDpi": 96, "dpr": 3},
        {"name": "x1.25", "x": 12000, "y": 0, "width": 2000, "height": 1500, "logicalDpi": 96, "dpr": 1.25},
        {"name": "x2.5", "x": 14000, "y": 0, "width": 4000, "height": 3000, "logicalDpi": 96, "dpr": 2.5}]})");
    config.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(config.fileName()));
    qunsetenv("QT_SCALE_FACTOR");
    qunsetenv("QT_SCREEN_SCALE_FACTORS");

    QApplication app(argc, argv);
    QApplication::setApplicationName("Mirelo");
    QApplication::setApplicationVersion("2.2.0");
    QApplication::setQuitOnLastWindowClosed(false);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
