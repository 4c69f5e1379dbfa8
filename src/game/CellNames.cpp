#include "CellNames.h"

#include "platform/Translation.h"

#include <cstdint>

namespace mirelo::game {

std::u16string BoardName() {
    // TRANSLATORS: what a screen reader calls the board, a table of panels.
    return platform::Tr(u"盤");
}

std::u16string CellName(CellPos cell, platform::CellFace face, std::u16string_view picture) {
    using platform::TrFormat;
    const std::int64_t row = cell.row + 1, col = cell.col + 1;
    switch (face) {
    case platform::CellFace::Down:
        // TRANSLATORS: a panel as a screen reader names it: its row and column, face down.
        return TrFormat(u"{row} 行 {col} 列、裏向き", {{u"row", row}, {u"col", col}});
    case platform::CellFace::Up:
        // TRANSLATORS: a panel that shows its picture; {picture} is the picture's name.
        return TrFormat(u"{row} 行 {col} 列、{picture}",
                        {{u"row", row}, {u"col", col}, {u"picture", std::u16string(picture)}});
    case platform::CellFace::Found:
        // TRANSLATORS: a panel whose pair is found; {picture} is the picture's name.
        return TrFormat(u"{row} 行 {col} 列、{picture}、そろった",
                        {{u"row", row}, {u"col", col}, {u"picture", std::u16string(picture)}});
    }
    return {};
}

std::u16string PictureText(const std::optional<std::u16string> &name, int picture) {
    // TRANSLATORS: a picture of the player's own strip, which has no names: its number.
    return name ? *name : platform::TrFormat(u"絵 {number}", {{u"number", std::int64_t{picture + 1}}});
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
