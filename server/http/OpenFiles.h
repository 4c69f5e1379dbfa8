#pragma once
// The process's limit of open files, which bounds the connections it can hold.
#include <cstdint>
#include <optional>
#include <string_view>

namespace mirelo::ranking {

// The soft limit: from getrlimit, or from /proc/self/limits where a system call
// filter refuses getrlimit. None when neither tells; "unlimited" as 2^20.
std::optional<std::uint64_t> OpenFileLimit();

// The soft limit of open files in the text of /proc/PID/limits.
std::optional<std::uint64_t> OpenFileLimitIn(std::string_view procLimits);

} // namespace mirelo::ranking
