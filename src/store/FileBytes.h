#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace mirelo::store {

// Reads at most maxBytes from the start of a regular file (fewer when the file
// is shorter). Throws std::system_error when the file is missing, is not a
// regular file (a directory, a device, a pipe) or cannot be read.
std::vector<std::uint8_t> ReadFileHead(const std::filesystem::path &file, std::size_t maxBytes);

// The same into a buffer of the caller's (at most buffer.size() bytes); returns
// how many bytes it holds. Unlike the above, it stops at the length the file had
// when it was opened, even when the file grew meanwhile, so a file that is not
// longer than the buffer takes a single read.
std::size_t ReadFileHead(const std::filesystem::path &file, std::span<std::uint8_t> buffer);

} // namespace mirelo::store
