/*
 * Turns the board into the names a screen reader speaks. DescribeCells walks the shown board row
 * by row and picks each panel's face from the shown and data boards. It gets the picture's text
 * through PictureText and joins it with the row and column in CellName. Closed panels carry no
 * picture text.
 */
#include "CellNames.h"

#include "levels/TimeText.h"

namespace mirelo::game {

std::u16string CellName(CellPos cell, platform::CellFace face, std::u16string_view picture) {
    // Rows and columns count from 1: the cell at col 1, row 0 begins "1 行 2 列、".
    std::u16string name = levels::DecimalText(cell.row + 1) + u" 行 " + levels::DecimalText(cell.col + 1) + u" 列、";
    if (face == platform::CellFace::Down) return name + u"裏向き";
    name += picture;
    if (face == platform::CellFace::Found) name += u"、そろった";
    return name;
}

std::u16string PictureText(const std::optional<std::u16string> &name, int picture) {
    return name ? *name : u"絵 " + levels::DecimalText(picture + 1);
}

std::vector<platform::AccessibleCell> DescribeCells(const BoardGrid &data, const BoardGrid &shown, bool preview,
                                                    const PlayState &play, platform::AccessibleBoard &names) {
    std::vector<platform::AccessibleCell> cells;
    cells.reserve(static_cast<std::size_t>(shown.Cols() * shown.Rows()));
    const CellPos first{play.FirstCol, play.FirstRow};
    for (int row = 0; row < shown.Rows(); ++row) {
        for (int col = 0; col < shown.Cols(); ++col) {
            const CellPos at{col, row};
            const PanelCell &cell = shown(col, row);
            platform::CellFace face = platform::CellFace::Down;
            if (cell.IsOpen != kFalse) {
                // A panel open in shown but closed in data is the unequal pair, so it reads Up.
                // While ClickPhase is 1, the first panel is open in data but not yet matched, so
                // it reads Up too.
                const bool found =
                    !preview && data(col, row).IsOpen != kFalse && !(play.ClickPhase == 1 && at == first);
                face = found ? platform::CellFace::Found : platform::CellFace::Up;
            }
            const std::u16string picture = face == platform::CellFace::Down
                                               ? std::u16string()
                                               : PictureText(names.PictureName(cell.Picture), cell.Picture);
            cells.push_back({CellName(at, face, picture), face});
        }
    }
    return cells;
}

} // namespace mirelo::game
