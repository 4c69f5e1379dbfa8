#pragma once
#include <cstdint>
#include <filesystem>
#include <span>

namespace mirelo {

// Writes `head` over the start of `file`, creating the file when it is missing,
// and its missing directories (mode 0700) too.
// When the old file was longer, its bytes after head.size() are kept, so the
// result is exactly what writing in place without shortening would give.
//
// The new contents go to a temporary file in the same directory, which is
// flushed to the disk and then renamed over the old file, so a crash at any
// moment leaves either the old or the new file, whole. The old file's
// permission bits are kept; a symbolic link is followed and its target replaced.
//
// Throws std::system_error (the reason and the error code) when the file cannot
// be replaced; the old file is then left as it was and no temporary file remains.
void OverwriteFileAtomically(const std::filesystem::path &file, std::span<const std::uint8_t> head);

} // namespace mirelo
