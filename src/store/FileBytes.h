#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace mirelo {

// Reads at most maxBytes from the start of a regular file (fewer when the file
// is shorter). Throws std::system_error when the file is missing, is not a
// regular file (a directory, a device, a pipe) or cannot be read.
std::vector<std::uint8_t> ReadFileHead(const std::filesystem::path &file, std::size_t maxBytes);

} // namespace mirelo
