#include "HighScoreText.h"

#include "Board.h"
#include "TimeText.h"

namespace mirelo {

std::u16string HighScoreListing(const clsScoreLoader &table) {
    std::u16string text;
    std::int32_t total = 0;
    for (std::int16_t level = 1; level <= LEVEL_COUNT; ++level) {
        const auto index = static_cast<std::int16_t>(level - 1);
        text += u"レベル" + DecimalText(level) + u"\n" + table.TopName(index) + u"\n" +
                FormatTime(table.HighScore(index)) + u"\n\n";
        // Stored times have 27 bits, so five of them never overflow the total.
        total += table.HighScore(index);
    }
    return text + u"合計： " + FormatTime(total);
}

} // namespace mirelo
