#pragma once
#include "levels/LevelCount.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

namespace mirelo::store {

// The time of a level that has no best time: 24 hours in milliseconds.
inline constexpr std::int32_t NO_TIME = 86'400'000;

// A save that could not replace the best-time file; the old file is left as it was.
// Code() is the system's error (an errno value) when a system call failed, else empty.
class ScoreFileError : public std::runtime_error {
public:
    ScoreFileError(const std::string &reason, std::filesystem::path file, std::error_code code = {})
        : std::runtime_error(reason + ": " + file.string()), reason_(reason), file_(std::move(file)), code_(code) {}
    const std::string &Reason() const { return reason_; }
    const std::filesystem::path &File() const { return file_; }
    const std::error_code &Code() const { return code_; }

private:
    std::string reason_;
    std::filesystem::path file_;
    std::error_code code_;
};

// The table of best times: for each level the shortest time in
// milliseconds and its holder's name, and beside them four option flags.
// Indexes outside their range throw std::out_of_range and change nothing.
class clsScoreLoader {
public:
    static constexpr int kLevelCount = levels::kLevelCount;
    static constexpr int kSettingCount = 4;

    // Resets times and names to the defaults, then takes what the file holds.
    void LoadFile();
    // Writes the whole table to FileName; throws ScoreFileError when it cannot.
    void SaveFile() const;

    const std::filesystem::path &FileName() const;
    void SetFileName(const std::filesystem::path &NewFileName);

    void RegistScore(std::uint8_t Level, std::int32_t HighScore, const std::u16string &Name);

    std::int32_t HighScore(std::int16_t Index) const;
    void SetHighScore(std::int16_t Index, std::int32_t NewScore);

    std::u16string TopName(std::int16_t Index) const;
    void SetTopName(std::int16_t Index, const std::u16string &NewName);

    // A truth value: -1 true, 0 false.
    std::int16_t Setting(std::int16_t Index) const;
    void SetSetting(std::int16_t Index, std::int16_t bNewValue);

private:
    std::filesystem::path fileName_;
    std::array<std::int32_t, kLevelCount> highScores_{};
    std::array<std::u16string, kLevelCount> topNames_{};
    std::array<std::int16_t, kSettingCount> settings_{};
};

// The plain sum of the best times, a level without one counting NO_TIME. Stored
// times have 27 bits, so the sum of up to 16 never overflows.
static_assert(clsScoreLoader::kLevelCount <= 16, "the total of the best times must fit in 31 bits");

inline std::int32_t TotalOfBestTimes(const clsScoreLoader &table) {
    std::int32_t total = 0;
    for (std::int16_t level = 0; level < clsScoreLoader::kLevelCount; ++level)
        total += table.HighScore(level);
    return total;
}

} // namespace mirelo::store
