#include "kovEncoder.h"

namespace mirelo::kovEncoder {

std::string EncodePass(std::int32_t score, std::uint8_t key, const std::string &passAlphabet) {
    std::string token;
    std::int32_t remaining = score;
    std::int16_t position = 0;
    while (true) {
        // The low six bits of the two's-complement difference.
        const std::uint32_t index = (static_cast<std::uint32_t>(remaining) - static_cast<std::uint32_t>(position) -
                                     static_cast<std::uint32_t>(key)) &
                                    63u;
        token += passAlphabet.at(index);
        remaining /= 64; // truncates toward zero
        if (remaining == 0) return token;
        ++position;
    }
}

std::string ReportUrl(const ReportSettings &settings, const std::string &id, std::int32_t score, std::uint8_t key) {
    return "https://" + settings.host + "/kovadir/ranking.php?" + "mode=regist&id=" + id +
           "&score=" + std::to_string(score) + "&pass=" + EncodePass(score, key, settings.passAlphabet);
}

void ReportTime(platform::Shell &shell, const ReportSettings &settings, const std::string &id, std::int32_t score,
                std::uint8_t key) {
    shell.OpenUrl(ReportUrl(settings, id, score, key));
}

} // namespace mirelo::kovEncoder
