#pragma once
// A compiled gettext catalogue (a .mo file, as msgfmt writes it), read whole. The
// service answers each request in the language the browser asks for, so it keeps
// one catalogue per language at hand instead of the process-wide one of libintl.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace mirelo::ranking {

class MoCatalogue {
public:
    // The catalogue in the file, or nothing when it cannot be read or is not one.
    static std::optional<MoCatalogue> Read(const std::filesystem::path &file);

    // The translation of a source text, or nothing when the catalogue has none.
    std::optional<std::string_view> Find(std::string_view source) const;

private:
    std::unordered_map<std::string, std::string> translations_;
};

} // namespace mirelo::ranking
