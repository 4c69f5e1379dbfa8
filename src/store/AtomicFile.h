#pragma once
#include <cstdint>
#include <filesystem>
#include <limits>
#include <span>

namespace mirelo::store {

// Writes `head` over the start of `file`, creating the file when it is missing,
// and its missing directories (mode 0700) too.
// When the old file was longer, its bytes after head.size() are kept, up to
// `keptFileBytes` bytes of file in all (never fewer than the head), so up to
// that bound the result is exactly what writing in place without shortening
// would give; an old file longer than the bound ends there.
//
// The new contents go to a temporary file in the same directory, which is
// flushed to the disk and then renamed over the old file, so a crash at any
// moment leaves either the old or the new file, whole. The old file's
// permission bits are kept; a symbolic link is followed and its target replaced.
// Temporary files beside it left by earlier saves whose writer is gone (a
// crash, a kill) are removed by the first save to the file in each run of the
// program.
//
// When no temporary file can be made beside the file (a directory the user may
// not write to) but the old file itself can be written, the new contents are
// written into it in place and flushed to the disk: the result is the same,
// but a crash during that write may leave it torn.
//
// Throws std::system_error (the reason and the error code) when the file cannot
// be written. No temporary file remains then, and the old file is left as it
// was, unless the write in place itself failed part-way.
void OverwriteFileAtomically(const std::filesystem::path &file, std::span<const std::uint8_t> head,
                             std::uintmax_t keptFileBytes = std::numeric_limits<std::uintmax_t>::max());

} // namespace mirelo::store
