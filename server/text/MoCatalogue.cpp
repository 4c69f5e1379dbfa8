/*
 * Reads a compiled gettext catalogue into a map from source text to translation. Words wraps the
 * file's bytes, takes the byte order from the magic number and bounds-checks every 32-bit word and
 * table entry it reads. Read fetches the entry count and the two table offsets, then each entry of
 * both tables, and refuses the whole file when any entry points outside it. Find treats an empty
 * translation like a missing one. Words holds a reference, so the bytes must outlive it.
 */
#include "MoCatalogue.h"

#include <cstdint>
#include <fstream>
#include <iterator>

namespace mirelo::ranking {

namespace {

constexpr std::uint32_t kMagic = 0x950412de;

// The 32-bit words of a .mo file, in the byte order its magic number tells.
class Words {
public:
    explicit Words(const std::string &bytes) : bytes_(bytes) {}

    bool ReadOrder() {
        // With bigEndian false the byte at offset 3 ends up most significant, which is the
        // little-endian reading.
        const auto little = Word(0, false);
        if (little == kMagic) return true;
        swapped_ = true;
        // A file shorter than 4 bytes fails here. Otherwise swapped_ is already set, so At reads
        // big-endian from now on if the magic matches that way.
        return little && Word(0, true) == kMagic;
    }
    std::optional<std::uint32_t> At(std::size_t offset) const { return Word(offset, swapped_); }
    // The text of a table entry: its length, then its offset.
    std::optional<std::string> Text(std::size_t entry) const {
        const auto length = At(entry);
        const auto offset = At(entry + 4);
        // Neither comparison adds, so no sum can wrap: with 100 bytes, offset 90 and length 20, 20
        // > 10 refuses the entry.
        if (!length || !offset || *offset > bytes_.size() || *length > bytes_.size() - *offset) return std::nullopt;
        return bytes_.substr(*offset, *length);
    }

private:
    std::optional<std::uint32_t> Word(std::size_t offset, bool bigEndian) const {
        // The offset is compared first, so the subtraction never wraps.
        if (offset > bytes_.size() || bytes_.size() - offset < 4) return std::nullopt;
        std::uint32_t word = 0;
        for (int i = 0; i < 4; ++i) {
            const auto byte =
                static_cast<unsigned char>(bytes_[offset + static_cast<std::size_t>(bigEndian ? i : 3 - i)]);
            word = word << 8 | byte;
        }
        return word;
    }

    // Only a reference: the caller's string must live as long as this object.
    const std::string &bytes_;
    bool swapped_ = false;
};

} // namespace

std::optional<MoCatalogue> MoCatalogue::Read(const std::filesystem::path &file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Words words(bytes);
    if (!words.ReadOrder()) return std::nullopt;
    // The .mo header: the entry count at byte 8, the offset of the source table at 12 and of the
    // translation table at 16; each table entry is 8 bytes.
    const auto count = words.At(8);
    const auto sources = words.At(12);
    const auto translations = words.At(16);
    if (!count || !sources || !translations) return std::nullopt;

    MoCatalogue catalogue;
    for (std::uint32_t i = 0; i < *count; ++i) {
        auto source = words.Text(*sources + std::size_t{i} * 8);
        auto translation = words.Text(*translations + std::size_t{i} * 8);
        if (!source || !translation) return std::nullopt;
        // The header (the translation of "") and plural forms are not used.
        if (source->empty() || source->find('\0') != std::string::npos) continue;
        // emplace keeps the first of two equal sources.
        catalogue.translations_.emplace(std::move(*source), std::move(*translation));
    }
    return catalogue;
}

std::optional<std::string_view> MoCatalogue::Find(std::string_view source) const {
    const auto found = translations_.find(std::string(source));
    if (found == translations_.end() || found->second.empty()) return std::nullopt;
    // The view points into the map, so it is valid only while this catalogue lives.
    return found->second;
}

} // namespace mirelo::ranking
