#pragma once
#include "Colour.h"

#include <filesystem>

namespace mirelo::platform {

// The persistent image behind the main window's inner area, in pixels from its
// top-left corner. It is at least as large as the largest board (576 x 448) whatever
// the window's size; what is drawn stays there across repaints and when the window
// grows, so the board is drawn only when it changes, or when the window reports the
// surface lost (see WindowEvents::OnSurfaceLost).
class Surface {
public:
    static constexpr int kMinWidth = 576;
    static constexpr int kMinHeight = 448;

    virtual ~Surface() = default;

    // Fills the rectangle from (x1, y1) to (x2, y2), both corners included.
    virtual void FillRect(int x1, int y1, int x2, int y2, Rgb colour) = 0;
    // A frame one pixel wide on the border pixels of the same rectangle.
    virtual void FrameRect(int x1, int y1, int x2, int y2, Rgb colour) = 0;
    // Plain copy (no blending) of width x height pixels from (sourceX, sourceY) of the
    // picture strip to (x, y) of the surface. Pixels beyond a short strip are the
    // implementation's choice; the copy never reads outside it.
    virtual void CopyFromStrip(int x, int y, int width, int height, int sourceX, int sourceY) = 0;
    // Shows the surface's current content in the window, as soon as the program
    // waits for the player again; drawings made before then are shown together.
    virtual void Refresh() = 0;

    // Loads a BMP file as the picture strip, an off-screen image readable at any time.
    // Returns false when the file is missing or is no picture; the strip is then empty.
    virtual bool LoadStrip(const std::filesystem::path &file) = 0;
};

} // namespace mirelo::platform
