#pragma once
// The one way the tests make a temporary folder.
#include <filesystem>
#include <string>
#include <vector>

namespace mirelo::test {

// A fresh folder of its own under the system's temporary folder (mkdtemp: tests
// running in parallel processes never share one), removed with everything in it.
class TempDir {
public:
    TempDir();
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;
    ~TempDir();
    const std::filesystem::path &Path() const { return path_; }
    std::filesystem::path operator/(const std::string &name) const { return path_ / name; }
    // Names of the entries, sorted: shows a temporary file that was left behind.
    std::vector<std::string> Entries() const;

private:
    std::filesystem::path path_;
};

} // namespace mirelo::test
