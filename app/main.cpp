/*
 * Starts the Qt application and, inside the callback that receives the platform, builds the main
 * window's logic, loads its form and returns it as the window-event receiver.
 */
#include "game/FormMain.h"
#include "platform/qt/QtApplication.h"

#include <memory>

int main(int argc, char *argv[]) {
    // The main window's logic lives for the whole process.
    std::unique_ptr<mirelo::game::FormMain> form;
    return mirelo::platform::qt::RunApplication(
        argc, argv, [&form](mirelo::platform::Platform &platform) -> mirelo::platform::WindowEvents & {
            form = std::make_unique<mirelo::game::FormMain>(platform);
            form->Form_Load();
            return *form;
        });
}
