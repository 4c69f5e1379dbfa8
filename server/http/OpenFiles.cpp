/*
 * Finds the process's soft limit of open files, first through getrlimit and, only when that call
 * fails, by reading /proc/self/limits and parsing its text with OpenFileLimitIn.
 */
#include "OpenFiles.h"

#include <sys/resource.h>

#include <charconv>
#include <fstream>
#include <iterator>
#include <string>

namespace mirelo::ranking {

namespace {

// Both paths report "unlimited" as this finite 1,048,576, so callers always get a number.
constexpr std::uint64_t kUnlimited = std::uint64_t{1} << 20;

} // namespace

std::optional<std::uint64_t> OpenFileLimitIn(std::string_view procLimits) {
    constexpr std::string_view kLine = "Max open files";
    const auto at = procLimits.find(kLine);
    if (at == std::string_view::npos) return std::nullopt;
    std::string_view rest = procLimits.substr(at + kLine.size());
    // Skips the column padding; min clamps npos to the size, so an all-space rest becomes empty
    // and is refused below.
    rest.remove_prefix(std::min(rest.find_first_not_of(' '), rest.size()));
    const std::string_view soft = rest.substr(0, rest.find(' '));
    if (soft == "unlimited") return kUnlimited;
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(soft.data(), soft.data() + soft.size(), value);
    // For "Max open files  1024  4096  files", soft is "1024"; an empty or partly numeric column
    // gives none.
    if (error != std::errc() || end != soft.data() + soft.size() || soft.empty()) return std::nullopt;
    return value;
}

std::optional<std::uint64_t> OpenFileLimit() {
    rlimit files{};
    if (::getrlimit(RLIMIT_NOFILE, &files) == 0)
        return files.rlim_cur == RLIM_INFINITY ? kUnlimited : std::uint64_t{files.rlim_cur};
    std::ifstream limits("/proc/self/limits");
    const std::string text{std::istreambuf_iterator<char>(limits), std::istreambuf_iterator<char>()};
    return OpenFileLimitIn(text);
}

} // namespace mirelo::ranking
