/*
 * Creates a uniquely named directory under the system temporary path with mkdtemp; on destruction
 * it restores the owner's rights and removes the whole tree, reporting errors through an ignored
 * error code rather than throwing.
 */
#include "TempDir.h"

#include <algorithm>
#include <stdexcept>
#include <stdlib.h>
#include <system_error>

namespace mirelo::test {

namespace fs = std::filesystem;

TempDir::TempDir() {
    std::string pattern = (fs::temp_directory_path() / "mirelo-test-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so the string holds the created path afterwards.
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create a temporary directory");
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    // A test may have taken the owner's own rights away.
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(path_, ignored);
}

std::vector<std::string> TempDir::Entries() const {
    std::vector<std::string> names;
    for (const auto &entry : fs::directory_iterator(path_))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace mirelo::test
