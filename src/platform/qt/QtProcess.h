#pragma once
#include "QtGameFiles.h"
#include "platform/Process.h"

#include <QLockFile>
#include <QString>

#include <memory>
#include <optional>

namespace mirelo::platform::qt {

// Process facts from QCoreApplication (name, version, directory), the files of the
// layout the program runs in (see LocateGameFiles) and the single instance lock: a
// per-user lock file held for the life of the process. The environment variable
// MIRELO_LOCK_FILE, when set, names another lock file (tests).
class QtProcess final : public Process {
public:
    static QString LockFilePath();

    // Takes the lock on the first call; true when another living process holds it.
    bool OtherInstanceRunning() override;
    std::filesystem::path ProgramDirectory() override;
    std::filesystem::path ScoreFilePath() override;
    std::filesystem::path StripPath() override;
    std::filesystem::path IconPath();
    std::u16string Title() override;
    Version ProgramVersion() override;
    // Releases the lock and ends the process with exit code 0, running no handlers.
    [[noreturn]] void EndNow() override;

private:
    const GameFiles &Files();

    std::unique_ptr<QLockFile> lock_;
    std::optional<GameFiles> files_;
};

} // namespace mirelo::platform::qt
