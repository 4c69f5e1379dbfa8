#pragma once
#include "levels/LevelCount.h"

#include <string_view>

// The rules the values shared with the ranking service must follow. The build checks
// them once when it is configured; these compile-time forms check the generated
// header again, so no build can carry values that break a report.
namespace mirelo::report {

constexpr bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }
constexpr bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The punctuation a URL query carries unescaped without giving it a meaning.
constexpr bool IsQueryMark(char c) { return c == '-' || c == '.' || c == '_' || c == '~'; }

// Dot-separated labels of letters, digits and '-' (not at a label's ends), then an
// optional ":port" from 1 to 65535.
constexpr bool IsBareHost(std::string_view host) {
    const std::size_t colon = host.find(':');
    const std::string_view name = host.substr(0, colon);
    if (colon != std::string_view::npos) {
        const std::string_view port = host.substr(colon + 1);
        if (port.empty() || port.size() > 5) return false;
        long value = 0;
        for (const char c : port) {
            if (!IsAsciiDigit(c)) return false;
            value = value * 10 + (c - '0');
        }
        if (value < 1 || value > 65535) return false;
    }
    if (name.empty() || name.size() > 253) return false;
    std::size_t labelStart = 0;
    for (std::size_t i = 0; i <= name.size(); ++i) {
        if (i < name.size() && name[i] != '.') {
            if (!IsAsciiDigit(name[i]) && !IsAsciiLetter(name[i]) && name[i] != '-') return false;
            continue;
        }
        if (i == labelStart || name[labelStart] == '-' || name[i - 1] == '-') return false;
        labelStart = i + 1;
    }
    return true;
}

// Exactly 64 different symbols: the ten digits, the 52 Latin letters and two marks.
constexpr bool IsPassAlphabet(std::string_view alphabet) {
    if (alphabet.size() != 64) return false;
    for (std::size_t i = 0; i < alphabet.size(); ++i) {
        const char c = alphabet[i];
        if (!IsAsciiDigit(c) && !IsAsciiLetter(c) && !IsQueryMark(c)) return false;
        if (alphabet.find(c, i + 1) != std::string_view::npos) return false;
    }
    // 64 different symbols from 62 letters and digits plus four marks: at most two are
    // marks, so at least 62 are letters and digits, which is all of them.
    int marks = 0;
    for (const char c : alphabet)
        marks += IsQueryMark(c) ? 1 : 0;
    return marks == 2;
}

// Every key fits in a byte, the last level's too, and the total's key is none of the
// level keys.
constexpr bool AreReportKeys(int levelKeyBase, int totalKey, int levelCount = levels::kLevelCount) {
    const int lastLevelKey = levelKeyBase + levelCount - 1;
    return levelKeyBase >= 0 && lastLevelKey <= 255 && totalKey >= 0 && totalKey <= 255 &&
           (totalKey < levelKeyBase || totalKey > lastLevelKey);
}

} // namespace mirelo::report
