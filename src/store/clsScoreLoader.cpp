/*
 * Gives checked access to the per-level best times and names and to the option flags. Every
 * accessor passes its index through CheckedIndex before reading or writing, so an index out of
 * range throws std::out_of_range and leaves all three arrays untouched.
 */
#include "store/clsScoreLoader.h"

namespace mirelo::store {

namespace {

// Checks an index before anything is changed, so a bad one leaves the table as it was.
std::size_t CheckedIndex(int index, int count, const char *what) {
    // Indexes 0 up to count - 1 pass. A negative short such as -1 fails the first test before the
    // cast to size_t could turn it into a huge index.
    if (index < 0 || index >= count)
        throw std::out_of_range(std::string("clsScoreLoader: ") + what +
                                " index out of range: " + std::to_string(index));
    return static_cast<std::size_t>(index);
}

} // namespace

const std::filesystem::path &clsScoreLoader::FileName() const { return fileName_; }

void clsScoreLoader::SetFileName(const std::filesystem::path &NewFileName) { fileName_ = NewFileName; }

void clsScoreLoader::RegistScore(std::uint8_t Level, std::int32_t HighScore, const std::u16string &Name) {
    // The score and the name are written only after the check, so a bad Level leaves both
    // unchanged.
    const std::size_t i = CheckedIndex(Level, kLevelCount, "level");
    highScores_[i] = HighScore;
    topNames_[i] = Name;
}

std::int32_t clsScoreLoader::HighScore(std::int16_t Index) const {
    return highScores_[CheckedIndex(Index, kLevelCount, "level")];
}

void clsScoreLoader::SetHighScore(std::int16_t Index, std::int32_t NewScore) {
    highScores_[CheckedIndex(Index, kLevelCount, "level")] = NewScore;
}

std::u16string clsScoreLoader::TopName(std::int16_t Index) const {
    return topNames_[CheckedIndex(Index, kLevelCount, "level")];
}

void clsScoreLoader::SetTopName(std::int16_t Index, const std::u16string &NewName) {
    topNames_[CheckedIndex(Index, kLevelCount, "level")] = NewName;
}

std::int16_t clsScoreLoader::Setting(std::int16_t Index) const {
    return settings_[CheckedIndex(Index, kSettingCount, "setting")];
}

void clsScoreLoader::SetSetting(std::int16_t Index, std::int16_t bNewValue) {
    settings_[CheckedIndex(Index, kSettingCount, "setting")] = bNewValue;
}

} // namespace mirelo::store
