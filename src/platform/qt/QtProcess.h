#pragma once
#include "QtGameFiles.h"
#include "QtInstanceLock.h"
#include "platform/Process.h"

#include <functional>
#include <memory>
#include <optional>

namespace mirelo::platform::qt {

// Process facts from QCoreApplication (name, version, directory), the files of the
// layout the program runs in (see LocateGameFiles) and the single instance lock on
// the best-time file, held for the life of the process.
class QtProcess final : public Process {
public:
    QtProcess() = default;
    // The lock calls back into this object.
    QtProcess(const QtProcess &) = delete;
    QtProcess &operator=(const QtProcess &) = delete;

    // Takes the lock on the first call (see QtInstanceLock).
    InstanceGuard TakeInstanceGuard() override;
    void AskOtherInstanceToComeForward() override;
    // What the holder of the lock does when a second start asks it to come forward.
    void SetComeForwardHandler(std::function<void()> handler);
    std::filesystem::path ScoreFilePath() override;
    std::filesystem::path StripPath() override;
    std::filesystem::path IconPath();
    std::filesystem::path CacheDirectory();
    // The strip is the player's own (see GameFiles).
    bool OwnStrip();
    std::filesystem::path LocaleDirectory();
    std::u16string Title() override;
    Version ProgramVersion() override;
    // UTF-8, on one line after the program's name: the text's line breaks become spaces.
    void ReportOnStandardError(const std::u16string &text) override;
    // Releases the lock and ends the process with exit code 0, running no handlers.
    [[noreturn]] void EndNow() override;
    // The directory that holds the program file, where the layout is looked for.
    std::filesystem::path ProgramDirectory();

private:
    const GameFiles &Files();

    std::function<void()> comeForward_;
    std::unique_ptr<QtInstanceLock> lock_; // after the handler it calls, so it goes first
    std::optional<GameFiles> files_;
};

} // namespace mirelo::platform::qt
