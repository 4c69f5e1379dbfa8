/*
 * Implements the scripted fakes. FakeSurface keeps a row-major pixel buffer, paints one flat
 * colour per strip tile and reads pictures back from cell centres. FakeRandom, FakeDialogs and
 * FakeMenu take their answers from the fronts of their deques. FakeAccessibleBoard keeps the last
 * table it was given. Each call is recorded in public fields, which tests read after driving the
 * game.
 */
#include "FakePlatform.h"

#include "game/Levels.h"

#include <algorithm>

namespace mirelo::fake {

FakeSurface::FakeSurface()
    : width(platform::Surface::kMinWidth), height(platform::Surface::kMinHeight),
      pixels_(static_cast<std::size_t>(width * height), Rgb{255, 255, 255}) {}

void FakeSurface::Set(int x, int y, Rgb colour) {
    // Drawing or reading outside the surface throws instead of clipping, so a test fails when the
    // game draws past its edge.
    if (x < 0 || y < 0 || x >= width || y >= height) throw std::out_of_range("drawing outside the surface");
    pixels_[static_cast<std::size_t>(y * width + x)] = colour;
}

Rgb FakeSurface::Pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) throw std::out_of_range("reading outside the surface");
    return pixels_[static_cast<std::size_t>(y * width + x)];
}

// Corners are inclusive; when x1 > x2 or y1 > y2 nothing is drawn.
void FakeSurface::FillRect(int x1, int y1, int x2, int y2, Rgb colour) {
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x)
            Set(x, y, colour);
}

void FakeSurface::FrameRect(int x1, int y1, int x2, int y2, Rgb colour) {
    for (int x = x1; x <= x2; ++x) {
        Set(x, y1, colour);
        Set(x, y2, colour);
    }
    for (int y = y1; y <= y2; ++y) {
        Set(x1, y, colour);
        Set(x2, y, colour);
    }
}

// Red carries the tile index and blue is always 255, so no tile colour equals the closed-panel
// green (0, 128, 0). Tile 5 gives (5, 195, 255).
Rgb FakeSurface::TileColour(int k) { return {static_cast<std::uint8_t>(k), static_cast<std::uint8_t>(200 - k), 255}; }

void FakeSurface::CopyFromStrip(int x, int y, int w, int h, int sourceX, int sourceY) {
    // The test strip: whole tiles of one colour each.
    if (sourceY != 0 || h != game::kPanelSize || w != game::kPanelSize || sourceX % game::kPanelSize != 0 ||
        sourceX < 0 || sourceX >= game::kTileCount * game::kPanelSize)
        throw std::out_of_range("copy outside the strip");
    // The tile index is sourceX / kPanelSize, and the whole cell is painted flat in that tile's
    // colour.
    FillRect(x, y, x + w - 1, y + h - 1, TileColour(sourceX / game::kPanelSize));
}

bool FakeSurface::LoadStrip(const std::filesystem::path &file) {
    loadedStrips.push_back(file);
    return true;
}

int FakeSurface::PictureAt(int col, int row) const {
    const Rgb centre =
        Pixel(col * game::kPanelSize + game::kPanelSize / 2, row * game::kPanelSize + game::kPanelSize / 2);
    // A closed-green centre gives -1. Otherwise the red channel is returned, which TileColour set
    // to the tile index.
    if (centre == Rgb{0, 128, 0}) return -1;
    return centre.red;
}

double FakeRandom::Next() {
    const double value = values.front();
    // The last value is never removed, so it repeats on every later call; values must not start
    // empty.
    if (values.size() > 1) values.pop_front();
    return value;
}

platform::MessageAnswer FakeDialogs::MessageBox(const std::u16string &text, platform::MessageStyle style,
                                                const std::optional<std::u16string> &title) {
    messages.push_back({text, style, title});
    events.push_back("message");
    // onBox runs after the box has been recorded and before it is answered.
    if (onBox) onBox();
    if (messageAnswers.empty()) return platform::MessageAnswer::Ok;
    const auto answer = messageAnswers.front();
    messageAnswers.pop_front();
    return answer;
}

std::u16string FakeDialogs::InputBox(const std::u16string &prompt, const std::u16string &title,
                                     const std::u16string &defaultText, int maxLength) {
    inputs.push_back({prompt, title, defaultText, maxLength});
    events.push_back("input");
    if (onBox) onBox();
    // More than 100 input boxes throws, so a test in which the game keeps asking again ends
    // instead of looping.
    if (inputs.size() > 100) throw std::runtime_error("the input box keeps coming back");
    if (inputAnswers.empty()) return defaultText;
    const auto answer = inputAnswers.front();
    inputAnswers.pop_front();
    // A queued nullopt answers with the default text, the same as an empty queue.
    return answer.value_or(defaultText);
}

std::optional<platform::MenuCommand> FakeMenu::ShowPopup(const std::vector<platform::MenuItem> &items) {
    shown.push_back(items);
    if (choices.empty()) return std::nullopt;
    const auto choice = choices.front();
    choices.pop_front();
    return choice;
}

std::optional<platform::MenuCommand> FakeMenu::ShowPopupAt(const std::vector<platform::MenuItem> &items, int x, int y) {
    positions.push_back(Position{x, y});
    // Records the position and then delegates, so the items land in shown and use up a choice
    // exactly as ShowPopup does.
    return ShowPopup(items);
}

void FakeAccessibleBoard::ShowCells(const std::u16string &name, int cols, int rows,
                                    const std::vector<platform::AccessibleCell> &newCells, bool newBoard) {
    // Only a cell list that fills exactly cols x rows is taken; otherwise nothing changes.
    if (newCells.size() != std::size_t(cols) * std::size_t(rows)) throw std::logic_error("cells do not fill the table");
    tableName = name;
    columns = cols;
    cells = newCells;
    if (newBoard) ++newBoards;
    ++updates;
}

std::u16string FakeAccessibleBoard::CellNameAt(int col, int row) const {
    // Cells are stored row-major; at() throws for a cell outside the table.
    return cells.at(std::size_t(row) * std::size_t(columns) + std::size_t(col)).name;
}

std::optional<std::u16string> FakeAccessibleBoard::PictureName(int picture) {
    if (!stripHasNames) return std::nullopt;
    // The letter comes from picture % 26 and the digit from picture / 26, so picture 27 becomes
    // "picture B-1".
    return u"picture " + std::u16string(1, char16_t(u'A' + picture % 26)) + u"-" +
           std::u16string(1, char16_t(u'0' + picture / 26));
}

} // namespace mirelo::fake
