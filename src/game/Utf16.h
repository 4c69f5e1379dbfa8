#pragma once
#include <filesystem>
#include <string>

namespace mirelo::game {

// UTF-8 text (messages of the system, paths) as the UTF-16 the boxes show. Bytes
// that are not UTF-8 (a path can hold any) show as '?'.
inline std::u16string Utf8ToUtf16(const std::string &utf8) {
    try {
        return std::filesystem::path(std::u8string(utf8.begin(), utf8.end())).u16string();
    } catch (const std::exception &) {
        std::u16string text;
        for (const char c : utf8)
            text += static_cast<unsigned char>(c) < 0x80 ? char16_t(c) : u'?';
        return text;
    }
}

} // namespace mirelo::game
