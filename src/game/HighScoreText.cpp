#include "HighScoreText.h"

#include "TimeText.h"
#include "platform/ShowableText.h"

namespace mirelo::game {

std::u16string HighScoreListing(const store::clsScoreLoader &table) {
    std::u16string text;
    for (std::int16_t level = 1; level <= store::clsScoreLoader::kLevelCount; ++level) {
        const auto index = static_cast<std::int16_t>(level - 1);
        // A name from the file may hold anything; it must not draw lines of its own.
        text += u"レベル" + DecimalText(level) + u"\n" + platform::ShowableText(table.TopName(index)) + u"\n" +
                FormatTime(table.HighScore(index)) + u"\n\n";
    }
    return text + u"合計： " + FormatTime(store::TotalOfBestTimes(table));
}

} // namespace mirelo::game
