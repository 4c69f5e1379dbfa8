#pragma once
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace mirelo {

// What the game shares with the online ranking service: its host, the order of the
// 64 symbols of the check token and the two key values. They live in a settings file
// beside the program, not in the code, so a deployment can change them together with
// the service.
struct ReportSettings {
    std::string host;
    std::string passAlphabet;      // 64 different symbols, each legal unescaped in a URL
    std::uint8_t levelKeyBase = 0; // the key of a level is its index plus this
    std::uint8_t totalKey = 0;     // the key of the total of all five levels
};

inline constexpr std::string_view REPORT_SETTINGS_FILE_NAME = "MireloReport.ini";

class ReportSettingsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads "name=value" lines ('#' starts a comment line) and checks every value, so
// that nothing read can change where a report goes or what it says beyond its
// values. Throws ReportSettingsError naming the file and the fault.
ReportSettings LoadReportSettings(const std::filesystem::path &file);

// The same checks on settings from elsewhere; throws ReportSettingsError.
void ValidateReportSettings(const ReportSettings &settings);

} // namespace mirelo
