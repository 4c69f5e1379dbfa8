#pragma once
// What a screen reader says of the board: one name per panel, with its row, its
// column and what it shows.
#include "Board.h"
#include "Turn.h"
#include "platform/AccessibleBoard.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mirelo::game {

// The name of the board's table, in the game's language.
std::u16string BoardName();

// "1 行 2 列、裏向き", "1 行 2 列、赤い丸", "1 行 2 列、赤い丸、そろった"; rows and columns
// count from 1. In the game's language; `picture` is already.
std::u16string CellName(CellPos cell, platform::CellFace face, std::u16string_view picture);

// The picture's own name, or "絵 17" (in the game's language) for picture 16 of a
// strip without names.
std::u16string PictureText(const std::optional<std::u16string> &name, int picture);

// Every cell of the board, row by row. `shown` is the board as the window shows it,
// `data` as play holds it (an unequal pair shows while it is closed in the data).
// On a preview every picture shows and none is found; in a game a panel open in the
// data is found, except the first panel of a turn.
std::vector<platform::AccessibleCell> DescribeCells(const BoardGrid &data, const BoardGrid &shown, bool preview,
                                                    const PlayState &play, platform::AccessibleBoard &names);

} // namespace mirelo::game
