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

// What a start learns from the guard that keeps one instance per best-time file.
struct InstanceGuard {
    enum class State {
        Taken,               // this start runs
        HeldByOtherInstance, // another instance runs on the same file
        NoSafePlace,         // another user could switch the guard off: no instance may run
    };
    State state = State::Taken;
    // NoSafePlace: the file or folder that another user holds or could write to.
    std::filesystem::path unsafePlace;
};

class Process {
public:
    virtual ~Process() = default;

    // Takes the one-instance guard of the best-time file, for the life of the
    // process, or tells why this start may not run.
    virtual InstanceGuard TakeInstanceGuard() = 0;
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
