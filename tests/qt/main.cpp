#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char **argv) {
    // No display at build time (test discovery) or in CI: draw off screen.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName("Mirelo");
    QApplication::setApplicationVersion("2.2.0");
    QApplication::setQuitOnLastWindowClosed(false); // tests close windows often
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
