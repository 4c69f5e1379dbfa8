#pragma once
#include <QKeyEvent>

#include <cstdint>
#include <optional>

namespace mirelo::platform::qt {

// The Windows virtual-key code of a Qt key (F1 = 112, F2 = 113, "A" = 65, ...), or
// nothing for a key the table does not know.
std::optional<std::int16_t> WindowsKeyCode(int qtKey);

// The modifier bits the game reads: 1 Shift, 2 Ctrl, 4 Alt.
std::int16_t ShiftState(Qt::KeyboardModifiers modifiers);

} // namespace mirelo::platform::qt
