// The texts the game shows in the language the environment chooses. ctest runs the
// test under several locales and says which language it must find
// (MIRELO_EXPECTED_LANGUAGE): "ja" under C, POSIX, Japanese and a language without a
// catalogue, where every text must be the game's own Japanese text unchanged; "en"
// under English, where every text must be English.
#include "FakePlatform.h"
#include "TempDir.h"
#include "game/FormMain.h"
#include "game/GuardFailureText.h"
#include "game/SaveFailureText.h"
#include "levels/Levels.h"
#include "levels/TimeText.h"
#include "platform/TileNameText.h"
#include "platform/Translation.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace mirelo {
namespace {

using fake::FakePlatform;

// Every text of the menu tree, depth first.
void AddMenuTexts(const std::vector<platform::MenuItem> &items, std::vector<std::u16string> &texts) {
    for (const platform::MenuItem &item : items) {
        texts.push_back(item.caption);
        AddMenuTexts(item.children, texts);
    }
}

void AddBoxes(const FakePlatform &fake, std::vector<std::u16string> &texts) {
    for (const fake::ShownMessage &m : fake.dialogs.messages) {
        texts.push_back(m.text);
        texts.push_back(m.title.value_or(u"(the program's title)"));
    }
    for (const fake::ShownInput &input : fake.dialogs.inputs) {
        texts.push_back(input.prompt);
        texts.push_back(input.title);
        texts.push_back(input.defaultText);
    }
    for (const platform::AboutContent &about : fake.dialogs.abouts) {
        texts.push_back(about.caption);
        texts.push_back(about.title);
        texts.push_back(about.version);
    }
}

struct Shown {
    std::vector<std::u16string> menu;
    std::u16string rules;
    std::u16string highScores;
    std::vector<std::u16string> gameEnd;  // the time, the name box's title, the new listing
    std::vector<std::u16string> board;    // what a screen reader reads of the board (below)
    std::vector<std::u16string> pictures; // the names of the game's own pictures
    std::vector<std::u16string> all;      // every text, those above included
};

// Plays through every box the game has: the menu, a whole level-1 game with a new
// best time and its listing, the rules, About, the time report (refused, and with no
// browser), and the texts of a failed save and of the start-up guard. On the way,
// the board's cells as a screen reader reads them: the table's name, a panel face
// down, open, found, and open with a picture of a strip without names.
Shown ShowEverything() {
    const test::TempDir folder;
    const std::filesystem::path &directory = folder.Path();
    Shown shown;
    {
        FakePlatform fake;
        fake.random.values = {0.0};
        game::FormMain form(fake.platform);
        form.ScoreLoader().SetFileName(directory / "Mirelo.dat");
        form.ScoreLoader().LoadFile();
        form.SetLevel(1);

        AddMenuTexts(form.MenuTree(), shown.menu);
        form.ShowHighScores();
        shown.highScores = fake.dialogs.messages.back().text;

        // Level 1 dealt by a source that always yields 0: rows "2 0 1" and "0 1 2".
        const auto click = [&form](int col, int row) {
            form.OnMouseDown(platform::LeftButton, 0, float(col * 32 + 16), float(row * 32 + 16));
        };
        fake.dialogs.inputAnswers = {u"Taro"};
        fake.clock.now = 5000;
        form.StartGame();
        shown.board = {fake.access.tableName, fake.access.CellNameAt(0, 0)};
        fake.clock.now = 5000 + 83'123;
        click(1, 0);
        shown.board.push_back(fake.access.CellNameAt(1, 0));
        click(0, 1);
        shown.board.push_back(fake.access.CellNameAt(0, 1));
        fake.access.stripHasNames = false;
        click(2, 0);
        shown.board.push_back(fake.access.CellNameAt(2, 0));
        fake.access.stripHasNames = true;
        click(1, 1), click(0, 0), click(2, 1);
        shown.gameEnd = {fake.dialogs.messages.at(1).text, fake.dialogs.inputs.at(0).title,
                         fake.dialogs.messages.at(2).text};

        form.mnuHelpRule_Click();
        shown.rules = fake.dialogs.messages.back().text;
        form.mnuHelpAbout_Click();
        form.mnuGameRanking_Click(1); // level 2 has no time
        fake.shell.browserTakesUrls = false;
        form.mnuGameRanking_Click(0);
        AddBoxes(fake, shown.all);
    }

    for (const int error :
         {EACCES, EROFS, ENOSPC, ENOENT, EISDIR, EFBIG,  EIO,   ELOOP,  ENAMETOOLONG, ETXTBSY,   EMLINK,
          ESTALE, EBUSY, EEXIST, EXDEV,  EMFILE, ENOMEM, EINTR, ENOLCK, ENOTSUP,      ETIMEDOUT, EUCLEAN})
        shown.all.push_back(game::SaveFailureText(
            store::ScoreFileError("cannot write", "/home/player/Mirelo.dat", {error, std::generic_category()})));
    shown.all.push_back(game::SaveFailureText(store::ScoreFileError("no file name", "/home/player/Mirelo.dat", {})));
    shown.all.push_back(game::GuardFailureText("/tmp/mirelo-1000"));
    shown.all.push_back(levels::FormatTime(3'723'004));
    for (int tile = 0; tile < levels::kTileCount; ++tile)
        shown.pictures.push_back(platform::TileNameText(tile));
    for (const auto *texts : {&shown.menu, &shown.board, &shown.pictures})
        shown.all.insert(shown.all.end(), texts->begin(), texts->end());
    return shown;
}

std::string Utf8(const std::u16string &text) { return std::filesystem::path(text).string(); }

bool HasJapanese(const std::u16string &text) {
    for (const char16_t c : text)
        if ((c >= 0x3000 && c <= 0x30ff) || (c >= 0x3400 && c <= 0x9fff) || (c >= 0xff00 && c <= 0xffef)) return true;
    return false;
}

class ShownTexts : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        source = new Shown(ShowEverything());
        platform::StartTranslation(MIRELO_TEST_LOCALE_DIR);
        translated = new Shown(ShowEverything());
    }
    static void TearDownTestSuite() {
        delete source;
        delete translated;
    }
    static std::string Expected() {
        const char *language = std::getenv("MIRELO_EXPECTED_LANGUAGE");
        return language ? language : "ja";
    }
    static inline Shown *source = nullptr;
    static inline Shown *translated = nullptr;
};

TEST_F(ShownTexts, AreTheGamesOwnUnlessTheLanguageHasACatalogue) {
    EXPECT_EQ(platform::GameLanguage(), Expected());
    ASSERT_EQ(translated->all.size(), source->all.size());
    ASSERT_GT(source->all.size(), 60u);
    if (Expected() != "ja") GTEST_SKIP() << "compared with the English texts below";
    for (std::size_t i = 0; i < source->all.size(); ++i)
        EXPECT_EQ(translated->all[i], source->all[i]) << Utf8(source->all[i]);
    // The screen reader's words, as they were before any catalogue.
    EXPECT_EQ(translated->board,
              (std::vector<std::u16string>{u"盤", u"1 行 1 列、裏向き", u"1 行 2 列、picture A-0",
                                           u"2 行 1 列、picture A-0、そろった", u"1 行 3 列、絵 2"}));
    EXPECT_EQ(translated->pictures.at(14), u"白抜きの黄緑の丸");
    EXPECT_EQ(translated->pictures.at(98 + 7), u"上が赤で下が黒の三日月");
}

TEST_F(ShownTexts, AreEnglishUnderAnEnglishLocale) {
    if (Expected() != "en") GTEST_SKIP() << "under " << Expected();
    EXPECT_EQ(translated->rules, u"Open two panels at a time.\n"
                                 u"If the pictures match, they stay open;\n"
                                 u"if they differ, they turn face down again.\n"
                                 u"\n"
                                 u"Open every panel to clear the board.");
    EXPECT_EQ(translated->highScores, u"Level 1\nNo name\n24:00:00.000\n\n"
                                      u"Level 2\nNo name\n24:00:00.000\n\n"
                                      u"Level 3\nNo name\n24:00:00.000\n\n"
                                      u"Level 4\nNo name\n24:00:00.000\n\n"
                                      u"Level 5\nNo name\n24:00:00.000\n\n"
                                      u"Total: 120:00:00.000");
    const std::vector<std::u16string> menuStart(translated->menu.begin(), translated->menu.begin() + 9);
    EXPECT_EQ(menuStart, (std::vector<std::u16string>{u"&Game", u"&Start", u"&Level", u"Very Easy", u"Easy", u"Medium",
                                                      u"Hard", u"Very Hard", u"&Best Times"}));
    // The game's own texts, the new best time's listing and name box among them, are
    // all English; the separator, the shortcuts and the title stay as they are.
    for (std::size_t i = 0; i < source->all.size(); ++i) {
        EXPECT_FALSE(HasJapanese(translated->all[i])) << Utf8(translated->all[i]);
        if (HasJapanese(source->all[i])) {
            EXPECT_NE(translated->all[i], source->all[i]);
        }
    }
    ASSERT_EQ(translated->gameEnd.size(), 3u);
    EXPECT_EQ(translated->gameEnd[0], u"Your time: 0:01:23.123");
    EXPECT_EQ(translated->gameEnd[1], u"New Best Time: 0:01:23.123");
    EXPECT_TRUE(translated->gameEnd[2].starts_with(u"Level 1\nTaro\n0:01:23.123\n\nLevel 2\nNo name\n"));
}

TEST_F(ShownTexts, TheBoardReadsInEnglishUnderAnEnglishLocale) {
    if (Expected() != "en") GTEST_SKIP() << "under " << Expected();
    EXPECT_EQ(translated->board,
              (std::vector<std::u16string>{u"Board", u"Row 1, column 1, face down", u"Row 1, column 2, picture A-0",
                                           u"Row 2, column 1, picture A-0, matched", u"Row 1, column 3, Picture 2"}));
    // Every fill of the pictures, and colours named alike before a noun and alone.
    const struct {
        int tile;
        std::u16string name;
    } cases[] = {
        {0, u"red circle"},
        {10, u"purple drop"},
        {14, u"hollow yellow-green circle"},
        {28 + 1, u"pink square with horizontal stripes"},
        {42 + 2, u"light blue triangle with a lattice"},
        {56, u"circle with its left half brown"},
        {70 + 4, u"indigo star with target rings"},
        {84 + 13, u"gray checkered cloud"},
        {98 + 7, u"crescent with its top red and its bottom black"},
        {125, u"light blue cloud with diagonal stripes"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(translated->pictures.at(std::size_t(c.tile)), c.name) << c.tile;
    // Told apart in English too, where the two forms of a colour are one word.
    EXPECT_EQ(std::set(translated->pictures.begin(), translated->pictures.end()).size(), translated->pictures.size());
}

} // namespace
} // namespace mirelo
