// Play from the keyboard and what a screen reader is told: the focus ring, Space and
// Enter as a left click in every click phase, the menu keys, and the board's cells.
#include "FakePlatform.h"
#include "TempDir.h"
#include "game/FormMain.h"
#include "game/KeyboardFocus.h"
#include "game/MenuTree.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

namespace mirelo::game {
namespace {

using fake::FakePlatform;
using platform::CellFace;
using platform::CtrlKey;
using platform::LeftButton;
using platform::Rgb;
using platform::ShiftKey;
namespace key = platform;

// Level 1 dealt by a source that always yields 0:
//   row 0: 2 0 1
//   row 1: 0 1 2
constexpr CellPos kPair0A{1, 0}, kPair0B{0, 1};
constexpr CellPos kPair1A{2, 0}, kPair1B{1, 1};
constexpr CellPos kPair2A{0, 0}, kPair2B{2, 1};

constexpr Rgb kRingDark{0, 0, 0}, kRingLight{255, 214, 0};

// One main window on its own fake platform, on level 1.
struct Game {
    explicit Game(const std::filesystem::path &directory) {
        fake.random.values = {0.0};
        form.ScoreLoader().SetFileName(directory / "Mirelo.dat");
        form.ScoreLoader().LoadFile();
        form.SetLevel(1);
    }
    void Click(CellPos cell, std::int16_t button = LeftButton) {
        form.OnMouseDown(button, 0, float(cell.col * 32 + 16), float(cell.row * 32 + 16));
    }
    void Key(std::int16_t code, std::int16_t shift = 0) { form.OnKeyDown(code, shift); }
    // Walks the focus to the cell with the arrow keys, from the top-left corner.
    void FocusWithKeys(CellPos cell) {
        if (!form.Focus().ringShown) Key(key::KeyHome); // the first key shows the ring only
        Key(key::KeyHome, CtrlKey);
        for (int i = 0; i < cell.col; ++i)
            Key(key::KeyRight);
        for (int i = 0; i < cell.row; ++i)
            Key(key::KeyDown);
    }
    // The pictures the window shows, -1 for a closed panel, row by row.
    std::vector<int> Shown() const {
        std::vector<int> pictures;
        for (int row = 0; row < 2; ++row)
            for (int col = 0; col < 3; ++col)
                pictures.push_back(fake.surface.PictureAt(col, row));
        return pictures;
    }
    bool RingAt(CellPos cell) const {
        const int x = cell.col * 32, y = cell.row * 32;
        return fake.surface.Pixel(x, y) == kRingDark && fake.surface.Pixel(x + 1, y + 1) == kRingLight &&
               fake.surface.Pixel(x + 2, y + 2) == kRingLight && fake.surface.Pixel(x + 3, y + 3) == kRingDark &&
               fake.surface.Pixel(x + 30, y + 16) == kRingLight;
    }
    int RingsShown() const {
        int rings = 0;
        for (int row = 0; row < 2; ++row)
            for (int col = 0; col < 3; ++col)
                rings += RingAt({col, row});
        return rings;
    }

    FakePlatform fake;
    FormMain form{fake.platform};
};

// Each game saves into the folder; a case that compares two games empties it first.
class KeyboardPlayTest : public ::testing::Test {
protected:
    test::TempDir folder;
    const std::filesystem::path directory = folder.Path();
};

// Space and Enter on the focused panel do what a left click on it does, whatever
// the phase of the turn: the same data, the same pictures on the window, the same
// beeps and boxes, the same best time.
TEST_F(KeyboardPlayTest, SpaceAndEnterDoWhatALeftClickDoesInEveryPhase) {
    struct Case {
        const char *what;
        std::function<void(Game &)> setUp; // by mouse, before the panel is played
        CellPos cell;
    };
    const auto start = [](Game &g) { g.form.StartGame(); };
    const Case cases[] = {
        {"no game: preview", [](Game &) {}, kPair0A},
        {"phase 0: a closed panel", start, kPair0A},
        {"phase 0: a found panel", [&](Game &g) { start(g), g.Click(kPair0A), g.Click(kPair0B); }, kPair0A},
        {"phase 1: the first panel again", [&](Game &g) { start(g), g.Click(kPair0A); }, kPair0A},
        {"phase 1: its partner", [&](Game &g) { start(g), g.Click(kPair0A); }, kPair0B},
        {"phase 1: another picture", [&](Game &g) { start(g), g.Click(kPair0A); }, kPair1A},
        {"phase 2: one of the unequal pair", [&](Game &g) { start(g), g.Click(kPair0A), g.Click(kPair1A); }, kPair1A},
        {"phase 2: elsewhere", [&](Game &g) { start(g), g.Click(kPair0A), g.Click(kPair1A); }, kPair2B},
        {"the last pair",
         [&](Game &g) {
             start(g), g.Click(kPair0A), g.Click(kPair0B), g.Click(kPair1A), g.Click(kPair1B), g.Click(kPair2A);
             g.fake.clock.now += 4321;
         },
         kPair2B},
        {"after the game",
         [&](Game &g) {
             start(g), g.Click(kPair0A), g.Click(kPair0B), g.Click(kPair1A), g.Click(kPair1B), g.Click(kPair2A),
                 g.Click(kPair2B);
         },
         kPair0A},
    };
    for (const std::int16_t pressed : {key::KeySpace, key::KeyReturn}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.what) + (pressed == key::KeySpace ? " (Space)" : " (Enter)"));
            std::filesystem::remove_all(directory);
            Game byMouse(directory);
            c.setUp(byMouse);
            byMouse.Click(c.cell);
            const auto mouseBest = byMouse.form.ScoreLoader().HighScore(0);
            std::filesystem::remove_all(directory);

            Game byKeys(directory);
            c.setUp(byKeys);
            byKeys.FocusWithKeys(c.cell);
            byKeys.Key(pressed);

            const PlayState &m = byMouse.form.Play(), &k = byKeys.form.Play();
            EXPECT_EQ(k.ClickPhase, m.ClickPhase);
            EXPECT_EQ(k.FirstCol, m.FirstCol);
            EXPECT_EQ(k.FirstRow, m.FirstRow);
            EXPECT_EQ(k.FoundPairs, m.FoundPairs);
            EXPECT_EQ(byKeys.form.Playing(), byMouse.form.Playing());
            for (int n = 0; n < levels::PanelCount(levels::kLevels[0]); ++n)
                EXPECT_EQ(byKeys.form.Board()(n % 3, n / 3).IsOpen, byMouse.form.Board()(n % 3, n / 3).IsOpen) << n;
            EXPECT_EQ(byKeys.Shown(), byMouse.Shown());
            EXPECT_EQ(byKeys.fake.dialogs.events, byMouse.fake.dialogs.events);
            EXPECT_EQ(byKeys.form.ScoreLoader().HighScore(0), mouseBest);
            // The ring stays on the panel played, and a mouse player never sees one.
            EXPECT_TRUE(byKeys.RingAt(c.cell));
            EXPECT_EQ(byKeys.RingsShown(), 1);
            EXPECT_EQ(byMouse.RingsShown(), 0);
        }
    }
}

TEST_F(KeyboardPlayTest, TheRingShowsOnceTheKeyboardIsUsedAndHidesAtAMouseClick) {
    Game g(directory);
    g.form.StartGame();
    EXPECT_EQ(g.RingsShown(), 0);

    g.Key(key::KeyRight); // the first key shows where the focus is
    EXPECT_TRUE(g.RingAt({0, 0}));
    g.Key(key::KeyRight);
    EXPECT_TRUE(g.RingAt({1, 0}));
    EXPECT_EQ(g.RingsShown(), 1);
    EXPECT_EQ(g.fake.surface.PictureAt(0, 0), -1); // the panel left is closed again

    g.Click({2, 1}); // opens it, and hides the ring
    EXPECT_EQ(g.RingsShown(), 0);
    EXPECT_EQ(g.fake.surface.PictureAt(2, 1), 2);
    g.Key(key::KeyUp); // the keyboard goes on from the panel clicked
    EXPECT_TRUE(g.RingAt({2, 1}));
    g.Key(key::KeyUp);
    EXPECT_TRUE(g.RingAt({2, 0}));
    EXPECT_EQ(g.fake.surface.PictureAt(2, 1), 2); // the open panel keeps its picture, and the ring shows on it too
    g.Key(key::KeyDown);
    EXPECT_TRUE(g.RingAt({2, 1}));

    g.Click({0, 0}, platform::RightButton); // any button hides it
    EXPECT_EQ(g.RingsShown(), 0);

    g.Key(key::KeyDown);
    EXPECT_TRUE(g.RingAt({2, 1})); // the right click moved nothing

    // A new board takes the focus to the top-left panel.
    g.form.StartGame();
    EXPECT_TRUE(g.RingAt({0, 0}));
    g.Key(key::KeyEnd);
    g.form.Level_Click(2);
    EXPECT_TRUE(g.RingAt({0, 0}));
    EXPECT_EQ(g.fake.access.focus, (std::pair{0, 0}));
}

TEST_F(KeyboardPlayTest, MovementKeysStopAtTheEdges) {
    const struct {
        CellPos from;
        std::int16_t code, shift;
        std::optional<CellPos> to;
    } cases[] = {
        {{0, 0}, key::KeyLeft, 0, CellPos{0, 0}},        {{0, 0}, key::KeyUp, 0, CellPos{0, 0}},
        {{3, 2}, key::KeyRight, 0, CellPos{3, 2}},       {{3, 2}, key::KeyDown, 0, CellPos{3, 2}},
        {{1, 1}, key::KeyRight, 0, CellPos{2, 1}},       {{1, 1}, key::KeyDown, 0, CellPos{1, 2}},
        {{2, 1}, key::KeyHome, 0, CellPos{0, 1}},        {{1, 1}, key::KeyEnd, 0, CellPos{3, 1}},
        {{2, 1}, key::KeyHome, CtrlKey, CellPos{0, 0}},  {{1, 1}, key::KeyEnd, CtrlKey, CellPos{3, 2}},
        {{1, 1}, key::KeyRight, ShiftKey, std::nullopt}, {{1, 1}, key::KeySpace, 0, std::nullopt},
        {{1, 1}, key::KeyF2, 0, std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MoveFocus(c.from, c.code, c.shift, 4, 3), c.to) << c.from.col << "," << c.from.row << " " << c.code;
}

TEST_F(KeyboardPlayTest, MenuKeysOpenTheMenuAtTheFocusedPanelOrTheWindowsCorner) {
    Game g(directory);
    g.fake.menu.choices = {std::nullopt, std::nullopt, platform::MenuCommand{mnuGameStart, 0}};
    g.Key(key::KeyF10, ShiftKey); // no ring: at the corner
    g.Key(key::KeyRight), g.Key(key::KeyRight), g.Key(key::KeyDown);
    g.Key(key::KeyMenu); // at the middle of panel (1, 1)
    g.Key(key::KeyF10, ShiftKey);
    EXPECT_EQ(g.fake.menu.positions, (std::vector<fake::FakeMenu::Position>{{0, 0}, {48, 48}, {48, 48}}));
    EXPECT_EQ(g.fake.menu.shown.size(), 3u);
    EXPECT_TRUE(g.form.Playing()); // the chosen command ran

    // Other keys with modifiers do nothing; F1 and F2 still work alone.
    for (const auto &[code, shift] : {std::pair{key::KeyF10, 0},
                                      {key::KeyMenu, ShiftKey},
                                      {key::KeyF2, ShiftKey},
                                      {key::KeySpace, CtrlKey},
                                      {key::KeyReturn, platform::AltKey}}) {
        g.Key(code, std::int16_t(shift));
    }
    EXPECT_EQ(g.fake.menu.shown.size(), 3u);
    EXPECT_EQ(g.form.Board()(0, 0).IsOpen, 0);
    EXPECT_TRUE(g.fake.dialogs.messages.empty());
    g.Key(key::KeyF1);
    EXPECT_EQ(g.fake.dialogs.messages.size(), 1u);
}

TEST_F(KeyboardPlayTest, TheCellsSayRowColumnAndWhatEachPanelShows) {
    Game g(directory);
    auto &access = g.fake.access;
    EXPECT_EQ(access.tableName, u"盤");
    ASSERT_EQ(access.cells.size(), 6u);
    EXPECT_EQ(access.columns, 3);
    // The preview: every picture, none found.
    EXPECT_EQ(access.CellNameAt(0, 0), u"1 行 1 列、picture C-0");
    EXPECT_EQ(access.CellNameAt(2, 1), u"2 行 3 列、picture C-0");
    EXPECT_EQ(access.CellNameAt(1, 0), u"1 行 2 列、picture A-0");
    EXPECT_EQ(access.cells[0].face, CellFace::Up);

    const int boards = access.newBoards;
    g.form.StartGame();
    EXPECT_EQ(access.newBoards, boards + 1);
    for (const auto &cell : access.cells)
        EXPECT_EQ(cell.face, CellFace::Down);
    EXPECT_EQ(access.CellNameAt(1, 0), u"1 行 2 列、裏向き");

    g.FocusWithKeys(kPair0A);
    EXPECT_EQ(access.focus, (std::pair{kPair0A.col, kPair0A.row}));
    g.Key(key::KeySpace); // the first panel of a turn shows, not found yet
    EXPECT_EQ(access.CellNameAt(1, 0), u"1 行 2 列、picture A-0");
    EXPECT_EQ(access.cells[1].face, CellFace::Up);

    g.Click(kPair1A); // an unequal pair: both show until the next click
    EXPECT_EQ(access.CellNameAt(2, 0), u"1 行 3 列、picture B-0");
    EXPECT_EQ(access.cells[2].face, CellFace::Up);
    g.Key(key::KeyReturn); // turns it back
    EXPECT_EQ(access.CellNameAt(1, 0), u"1 行 2 列、裏向き");
    EXPECT_EQ(access.CellNameAt(2, 0), u"1 行 3 列、裏向き");

    g.Click(kPair0A), g.Click(kPair0B); // a pair found
    EXPECT_EQ(access.CellNameAt(1, 0), u"1 行 2 列、picture A-0、そろった");
    EXPECT_EQ(access.CellNameAt(0, 1), u"2 行 1 列、picture A-0、そろった");
    EXPECT_EQ(access.cells[3].face, CellFace::Found);

    g.Click(kPair1A), g.Click(kPair1B), g.Click(kPair2A), g.Click(kPair2B); // the board complete
    for (const auto &cell : access.cells)
        EXPECT_EQ(cell.face, CellFace::Found);
    EXPECT_EQ(access.CellNameAt(0, 0), u"1 行 1 列、picture C-0、そろった");
    EXPECT_EQ(access.newBoards, boards + 1);

    // A strip of the player's own has no names: its pictures are numbered from 1.
    access.stripHasNames = false;
    g.form.Level_Click(1);
    EXPECT_EQ(access.CellNameAt(0, 0), u"1 行 1 列、絵 3");
    EXPECT_EQ(access.CellNameAt(1, 0), u"1 行 2 列、絵 1");
}

} // namespace
} // namespace mirelo::game
