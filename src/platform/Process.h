#pragma once
#include <cstdint>
#include <filesystem>
#include <string>

namespace mirelo::platform {

struct Version {
    std::uint16_t major = 0;
    std::uint16_t minor = 0;
    std::uint16_t revision = 0;
};

class Process {
public:
    virtual ~Process() = default;

    // Whether another instance of the program is already running.
    virtual bool OtherInstanceRunning() = 0;
    // Asks that other instance to bring its window forward; returns at once when
    // there is none, and after a short wait (a second or two) when it does not answer.
    virtual void AskOtherInstanceToComeForward() = 0;
    // The best-time file this run reads and writes.
    virtual std::filesystem::path ScoreFilePath() = 0;
    // The picture strip to load at start-up.
    virtual std::filesystem::path StripPath() = 0;
    virtual std::u16string Title() = 0;
    virtual Version ProgramVersion() = 0;
    // Tells a failure where no box can be shown: on standard error.
    virtual void ReportOnStandardError(const std::u16string &text) = 0;
    // Ends the process at once: no further window event runs.
    [[noreturn]] virtual void EndNow() = 0;
};

} // namespace mirelo::platform
