/*
 * Translates Qt keys and modifiers into the Windows virtual-key codes and shift bits the game
 * reads: ranges for function keys, letters and digits, and a table for the rest.
 */
#include "QtKeyCodes.h"

#include "platform/WindowEvents.h"

#include <array>
#include <utility>

namespace mirelo::platform::qt {

namespace {

// Keys whose codes do not follow from a range.
constexpr std::array<std::pair<int, std::int16_t>, 26> kNamedKeys{{
    {Qt::Key_Backspace, 8}, {Qt::Key_Tab, 9},     {Qt::Key_Backtab, 9},  {Qt::Key_Clear, 12},  {Qt::Key_Return, 13},
    {Qt::Key_Enter, 13},    {Qt::Key_Shift, 16},  {Qt::Key_Control, 17}, {Qt::Key_Alt, 18},    {Qt::Key_Pause, 19},
    {Qt::Key_CapsLock, 20}, {Qt::Key_Escape, 27}, {Qt::Key_Space, 32},   {Qt::Key_PageUp, 33}, {Qt::Key_PageDown, 34},
    {Qt::Key_End, 35},      {Qt::Key_Home, 36},   {Qt::Key_Left, 37},    {Qt::Key_Up, 38},     {Qt::Key_Right, 39},
    {Qt::Key_Down, 40},     {Qt::Key_Print, 44},  {Qt::Key_Insert, 45},  {Qt::Key_Delete, 46}, {Qt::Key_NumLock, 144},
    {Qt::Key_Menu, 93},
}};

} // namespace

std::optional<std::int16_t> WindowsKeyCode(int qtKey) {
    // F1 to F24 run consecutively in both schemes, so the offset carries over: Qt::Key_F3 gives
    // KeyF1 + 2.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return static_cast<std::int16_t>(KeyF1 + (qtKey - Qt::Key_F1));
    // Letters and digits share their codes with the upper-case ASCII characters.
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9))
        return static_cast<std::int16_t>(qtKey);
    // Tab and Backtab share 9, and Return and Enter share 13, so Shift+Tab and keypad Enter arrive
    // as the plain keys.
    for (const auto &[key, code] : kNamedKeys)
        if (key == qtKey) return code;
    // The window then passes the press on to Qt.
    return std::nullopt;
}

std::int16_t ShiftState(Qt::KeyboardModifiers modifiers) {
    std::int16_t shift = 0;
    // The bits combine, so Ctrl+Alt gives CtrlKey | AltKey; Meta is not reported.
    if (modifiers.testFlag(Qt::ShiftModifier)) shift |= ShiftKey;
    if (modifiers.testFlag(Qt::ControlModifier)) shift |= CtrlKey;
    if (modifiers.testFlag(Qt::AltModifier)) shift |= AltKey;
    return shift;
}

} // namespace mirelo::platform::qt
