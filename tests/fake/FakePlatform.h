#pragma once
// A scripted platform for the game's tests: it draws onto a pixel buffer, records
// what the game shows, and answers boxes and menus from a script.
#include "platform/Platform.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace mirelo::fake {

using platform::Rgb;

// A pixel buffer with the drawing operations of the window surface.
class FakeSurface final : public platform::Surface {
public:
    FakeSurface();

    void FillRect(int x1, int y1, int x2, int y2, Rgb colour) override;
    void FrameRect(int x1, int y1, int x2, int y2, Rgb colour) override;
    void CopyFromStrip(int x, int y, int width, int height, int sourceX, int sourceY) override;
    void Refresh() override { ++refreshCount; }
    bool LoadStrip(const std::filesystem::path &file) override;

    Rgb Pixel(int x, int y) const;
    // The colour the test strip gives every pixel of tile k.
    static Rgb TileColour(int k);
    // The picture shown at a cell, by the colour of its centre; -1 for a closed panel.
    int PictureAt(int col, int row) const;

    int width;
    int height;
    int refreshCount = 0;
    std::vector<std::filesystem::path> loadedStrips;

private:
    void Set(int x, int y, Rgb colour);
    std::vector<Rgb> pixels_;
};

class FakeWindow final : public platform::Window {
public:
    float OuterWidthTwips() override { return float(innerWidth + frameWidthPixels) * twipsPerPixel; }
    float OuterHeightTwips() override { return float(innerHeight + frameHeightPixels) * twipsPerPixel; }
    void SetOuterWidthTwips(float w) override { innerWidth = w / twipsPerPixel - float(frameWidthPixels); }
    void SetOuterHeightTwips(float h) override { innerHeight = h / twipsPerPixel - float(frameHeightPixels); }
    float InnerWidthPixels() override { return innerWidth; }
    float InnerHeightPixels() override { return innerHeight; }
    void MoveTwips(float l, float t) override {
        left = l;
        top = t;
    }
    void SetAlwaysOnTop(bool on) override { alwaysOnTop.push_back(on); }

    float ScreenLeftTwips() override { return screenLeftPixels * twipsPerPixel; }
    float ScreenTopTwips() override { return screenTopPixels * twipsPerPixel; }
    float ScreenWidthTwips() override { return screenWidthPixels * twipsPerPixel; }
    float ScreenHeightTwips() override { return screenHeightPixels * twipsPerPixel; }
    float TwipsPerPixelX() override { return twipsPerPixel; }
    float TwipsPerPixelY() override { return twipsPerPixel; }

    float twipsPerPixel = 15;
    int frameWidthPixels = 6;
    int frameHeightPixels = 6;
    float innerWidth = 100;
    float innerHeight = 100;
    float left = 0;
    float top = 0;
    float screenLeftPixels = 0; // the primary screen's corner on the desktop
    float screenTopPixels = 0;
    float screenWidthPixels = 1920;
    float screenHeightPixels = 1080;
    std::vector<bool> alwaysOnTop; // every call, in order
};

// Yields the given values in order, then repeats the last one.
class FakeRandom final : public platform::RandomSource {
public:
    void ReseedFromClock() override { ++reseedCount; }
    double Next() override;

    std::deque<double> values{0.5};
    int reseedCount = 0;
};

class FakeClock final : public platform::Clock {
public:
    std::uint32_t TickCount() override { return now; }
    std::uint32_t now = 1000;
};

struct ShownMessage {
    std::u16string text;
    platform::MessageStyle style;
    std::optional<std::u16string> title;
};

struct ShownInput {
    std::u16string prompt;
    std::u16string title;
    std::u16string defaultText;
    int maxLength;
};

// Every box shown is recorded; answers come from the queues (OK, and the default
// text, when a queue is empty).
class FakeDialogs final : public platform::Dialogs {
public:
    platform::MessageAnswer MessageBox(const std::u16string &text, platform::MessageStyle style,
                                       const std::optional<std::u16string> &title) override;
    std::u16string InputBox(const std::u16string &prompt, const std::u16string &title,
                            const std::u16string &defaultText, int maxLength) override;
    void Beep() override {
        ++beeps;
        events.push_back("beep");
    }
    void AboutBox(const platform::AboutContent &content) override { abouts.push_back(content); }

    std::vector<ShownMessage> messages;
    std::vector<ShownInput> inputs;
    std::vector<platform::AboutContent> abouts;
    std::deque<platform::MessageAnswer> messageAnswers;
    std::deque<std::optional<std::u16string>> inputAnswers; // nullopt: take the default
    // Called while a box is open, e.g. to read the clock or the table at that moment.
    std::function<void()> onBox;
    int beeps = 0;
    std::vector<std::string> events; // "beep", "message", "input" in order
};

class FakeMenu final : public platform::PopupMenu {
public:
    std::optional<platform::MenuCommand> ShowPopup(const std::vector<platform::MenuItem> &items) override;
    std::optional<platform::MenuCommand> ShowPopupAt(const std::vector<platform::MenuItem> &items, int x,
                                                     int y) override;

    struct Position {
        int x, y;
        friend bool operator==(const Position &, const Position &) = default;
    };
    std::vector<std::vector<platform::MenuItem>> shown;
    std::vector<Position> positions;                          // of the menus opened from the keyboard
    std::deque<std::optional<platform::MenuCommand>> choices; // empty: closed without a choice
};

// EndNow cannot end the test process: it throws this instead.
struct ProcessEnded {};

class FakeProcess final : public platform::Process {
public:
    platform::InstanceGuard TakeInstanceGuard() override { return guard; }
    void AskOtherInstanceToComeForward() override { ++comeForwardRequests; }
    void ReportOnStandardError(const std::u16string &text) override { standardError.push_back(text); }
    std::filesystem::path ScoreFilePath() override { return directory / "Mirelo.dat"; }
    std::filesystem::path StripPath() override { return directory / "Mirelo.bmp"; }
    std::u16string Title() override { return u"Mirelo"; }
    platform::Version ProgramVersion() override { return {2, 2, 0}; }
    [[noreturn]] void EndNow() override {
        ++endCount;
        throw ProcessEnded{};
    }

    platform::InstanceGuard guard;
    int comeForwardRequests = 0;
    std::vector<std::u16string> standardError;
    std::filesystem::path directory = "/nonexistent-mirelo-dir";
    int endCount = 0;
};

// An opener that reports its failures later, as a real one does: FailPending runs
// them, as the event loop would.
class FakeShell final : public platform::Shell {
public:
    void OpenUrl(const std::string &url, std::function<void()> onFailure) override {
        opened.push_back(url);
        if (!browserTakesUrls) pendingFailures.push_back(std::move(onFailure));
    }
    void FailPending() {
        auto failures = std::move(pendingFailures);
        pendingFailures.clear();
        for (auto &failure : failures)
            failure();
    }
    bool browserTakesUrls = true;
    std::vector<std::string> opened;
    std::vector<std::function<void()>> pendingFailures;
};

// Keeps the table as the game last described it.
class FakeAccessibleBoard final : public platform::AccessibleBoard {
public:
    void ShowCells(const std::u16string &tableName, int cols, int rows,
                   const std::vector<platform::AccessibleCell> &cells, bool newBoard) override;
    void SetFocusCell(int col, int row) override { focus = {col, row}; }
    // "picture A-0" for picture 0 and so on, or nothing when stripHasNames is false.
    std::optional<std::u16string> PictureName(int picture) override;

    std::u16string CellNameAt(int col, int row) const;

    bool stripHasNames = true;
    std::u16string tableName;
    int columns = 0;
    std::vector<platform::AccessibleCell> cells;
    std::pair<int, int> focus{-1, -1};
    int newBoards = 0;
    int updates = 0;
};

// All fakes together, with the aggregate the main window takes.
struct FakePlatform {
    FakeSurface surface;
    FakeWindow window;
    FakeRandom random;
    FakeClock clock;
    FakeDialogs dialogs;
    FakeMenu menu;
    FakeProcess process;
    FakeShell shell;
    FakeAccessibleBoard access;
    platform::Platform platform{surface, window, random, clock, dialogs, menu, process, shell, access};
};

} // namespace mirelo::fake
