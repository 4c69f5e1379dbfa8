#include "HighScoreText.h"

#include "levels/TimeText.h"
#include "platform/ShowableText.h"
#include "platform/Translation.h"
#include "store/BestTimeLayout.h"

namespace mirelo::game {

namespace {
// The store's placeholder name of a level nobody has played yet, for the catalogue.
constexpr std::u16string_view kNoName = platform::TrLater(u"名前なし");
static_assert(kNoName == store::besttime::kDefaultName);
} // namespace

std::u16string HolderName(const std::u16string &name) {
    // The placeholder is shown in the player's language. A name from the file may hold
    // anything: it must not draw lines of its own.
    return name == kNoName ? platform::Tr(kNoName) : platform::ShowableText(name);
}

std::u16string HighScoreListing(const store::clsScoreLoader &table) {
    using platform::TrFormat;
    std::u16string text;
    for (std::int16_t level = 1; level <= store::clsScoreLoader::kLevelCount; ++level) {
        const auto index = static_cast<std::int16_t>(level - 1);
        // TRANSLATORS: one level in the best-time listing: its number, the holder's
        // name and the best time.
        text += TrFormat(u"レベル{level}\n{name}\n{time}", {{u"level", std::int64_t{level}},
                                                            {u"name", HolderName(table.TopName(index))},
                                                            {u"time", levels::FormatTime(table.HighScore(index))}}) +
                u"\n\n";
    }
    // TRANSLATORS: the last line of the best-time listing: the five best times added up.
    return text + TrFormat(u"合計： {time}", {{u"time", levels::FormatTime(store::TotalOfBestTimes(table))}});
}

} // namespace mirelo::game
