#include "QtPlatform.h"

#include "QtBoardAccessibility.h"
#include "QtText.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QImageReader>
#include <QPixmap>
#include <QScreen>
#include <QWindow>

namespace mirelo::platform::qt {

namespace {

// Every image of the program's icon file. The reader is told the format, so
// that it asks no other image plugin whether it knows the file.
QIcon LoadProgramIcon(const QString &file) {
    QIcon icon;
    if (!QFile::exists(file)) return icon;
    QImageReader reader(file, "ICO");
    reader.setAutoDetectImageFormat(false);
    for (int i = 0; i < reader.imageCount() && reader.jumpToImage(i); ++i)
        if (const QImage image = reader.read(); !image.isNull()) icon.addPixmap(QPixmap::fromImage(image));
    return icon;
}

// The ratio of the screen the window will most likely open on; the window corrects
// it when it is shown elsewhere.
qreal StartingPixelRatio() {
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->devicePixelRatio() : 1.0;
}

// Gives the main window the program's icon once the window is on the screen: a
// bare window maps without reading an icon file and loading the plugin that
// decodes it, so neither delays the first sight of the board.
class IconWhenExposed final : public QObject {
public:
    IconWhenExposed(QWidget &window, QString file) : QObject(&window), window_(window), file_(std::move(file)) {}

    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Expose && window_.windowHandle() && window_.windowHandle()->isExposed()) {
            watched->removeEventFilter(this);
            window_.setWindowIcon(LoadProgramIcon(file_));
            deleteLater();
        }
        return false;
    }

private:
    QWidget &window_;
    QString file_;
};

} // namespace

QtPlatform::QtPlatform()
    : accessibilityInstalled_((InstallBoardAccessibility(), true)), surface_(StartingPixelRatio()),
      mainWindow_(surface_), window_(mainWindow_), dialogs_(&mainWindow_), menu_(&mainWindow_),
      access_(mainWindow_), platform_{surface_, window_, random_, clock_, dialogs_, menu_, process_, shell_, access_} {
    surface_.AttachView(&mainWindow_);
    mainWindow_.SetAccessibleCells(&access_);
    // The names belong to the program's own pictures; a player's own strip is only scaled.
    access_.SetStripHasNames(!process_.OwnStrip());
    if (!process_.OwnStrip())
        surface_.UseDrawnStrips(process_.StripPath(), StripCache(process_.CacheDirectory(),
                                                                 QCoreApplication::applicationVersion().toStdString()));
    // The strip is decoded while the native window is made: each takes milliseconds
    // of the start.
    surface_.ReadStripAhead(process_.StripPath());
    mainWindow_.winId();
    process_.SetComeForwardHandler([this] { BringMainWindowForward(); });
}

void QtPlatform::ShowMainWindow() {
    if (!iconAsked_) {
        iconAsked_ = true;
        mainWindow_.winId(); // the native window, to watch for its first exposure
        mainWindow_.windowHandle()->installEventFilter(
            new IconWhenExposed(mainWindow_, ToQString(process_.IconPath())));
    }
    mainWindow_.show();
    mainWindow_.activateWindow();
    surface_.WindowShown();
}

void QtPlatform::BringMainWindowForward() {
    if (!mainWindow_.isVisible()) return; // still starting: it is shown when ready
    if (mainWindow_.isMinimized()) mainWindow_.showNormal();
    mainWindow_.raise();
    mainWindow_.activateWindow();
    // An open box keeps the input: it comes forward above the window.
    if (QWidget *modal = QApplication::activeModalWidget()) {
        modal->raise();
        modal->activateWindow();
    }
}

} // namespace mirelo::platform::qt
