#pragma once
// Names the rules must keep as written, and names made to pass for "Taro": shared by
// the rules' tests and the service's round trip.
#include <string>
#include <vector>

#include "rules/NameRules.h"

namespace mirelo::ranking::testing {

struct RealName {
    const char *writing; // the script or kind of sequence it stands for
    std::string typed;
    std::string stored; // its NFC form
};

inline const std::vector<RealName> &RealNames() {
    static const std::vector<RealName> names = {
        {"Burmese", "ကျော် မျိုး", "ကျော် မျိုး"}, // medials and vowel signs: marks of class 0
        {"Thai", "สมชาย ใจดี", "สมชาย ใจดี"},
        {"Lao", "ສົມສັກ", "ສົມສັກ"},
        {"Khmer", "សុខា", "សុខា"},
        {"Tibetan", "བསྟན་འཛིན་རྒྱ་མཚོ", "བསྟན་འཛིན་རྒྱ་མཚོ"}, // subjoined letters
        {"Devanagari", "क्षितिज शर्मा", "क्षितिज शर्मा"},
        {"Bengali", "সৌমিত্র", "সৌমিত্র"},
        {"Bengali ya-phala after ra", "\u09B0\u200D\u09CD\u09AF\u09BE\u09AC", "\u09B0\u200D\u09CD\u09AF\u09BE\u09AC"},
        {"Marathi eyelash ra", "\u0938\u0930\u094D\u200D\u092F\u0942", "\u0938\u0930\u094D\u200D\u092F\u0942"},
        {"Tamil", "தமிழ்செல்வன்", "தமிழ்செல்வன்"},
        {"Sinhala", "ශ්\u200Dරීමාලි", "ශ්\u200Dරීමාලි"},             // a joiner after the virama
        {"Arabic", "مُحَمَّد", "مُحَمَّد"},                            // harakat, shadda
        {"Persian", "زین\u200Cالعابدین", "زین\u200Cالعابدین"}, // a non-joiner between joining letters
        {"Hebrew", "מֹשֶׁה", "מֹשֶׁה"},                              // niqqud and the shin dot
        {"Hebrew", "יִצְחָק", "יִצְחָק"},
        {"Vietnamese", "Nguyễn Thị Minh Khai", "Nguyễn Thị Minh Khai"},
        {"Vietnamese decomposed", "Nguye\u0302\u0303n", "Nguy\u1EC5n"},
        {"Hangul", "김민준", "김민준"},
        {"Hangul jamo", "\u1100\u1175\u11B7", "\uAE40"},
        {"old Hangul jamo", "\u1112\u119E\u11AB", "\u1112\u119E\u11AB"}, // no syllable to compose to
        {"Japanese", "わたなへ\u3099", "わたなべ"},
        {"Japanese", "やまだタロウ", "やまだタロウ"},
        {"Japanese and Latin", "山田Taro", "山田Taro"},
        {"ideographic variation", "渡邉\U000E0102", "渡邉\U000E0102"},
        {"Chinese", "王小明", "王小明"},
        {"Ethiopic", "ኃይለ ሥላሴ", "ኃይለ ሥላሴ"},
        {"Greek", "Γιώργος", "Γιώργος"},
        {"Cyrillic", "Дмитрий", "Дмитрий"},
        {"Georgian", "გიორგი", "გიორგი"},
        {"Armenian", "Արամ", "Արամ"},
        {"emoji family", "👨\u200D👩\u200D👧\u200D👦", "👨\u200D👩\u200D👧\u200D👦"},
        {"emoji ZWJ with a skin tone", "👩🏾\u200D💻", "👩🏾\u200D💻"},
        {"rainbow flag", "🏳\uFE0F\u200D🌈", "🏳\uFE0F\u200D🌈"},
        {"flag of Scotland", "🏴\U000E0067\U000E0062\U000E0073\U000E0063\U000E0074\U000E007F",
         "🏴\U000E0067\U000E0062\U000E0073\U000E0063\U000E0074\U000E007F"},
        {"keycap", "1\uFE0F\u20E3", "1\uFE0F\u20E3"},
        {"skin tone", "👍🏽", "👍🏽"},
        {"emoji presentation", "❤\uFE0F", "❤\uFE0F"},
        {"regional indicators", "🇯🇵", "🇯🇵"},
    };
    return names;
}

// "Taro" holds a row; each of these tries to pass for it.
struct Lookalike {
    const char *how;
    std::string typed;
    NameFault fault; // LooksLikeAnother: refused by the board, not by the rules
};

inline const std::vector<Lookalike> &TaroLookalikes() {
    static const std::vector<Lookalike> names = {
        {"full width", "Ｔａｒｏ", NameFault::LooksLikeAnother},
        {"mathematical bold", "𝐓𝐚𝐫𝐨", NameFault::LooksLikeAnother},
        {"mathematical sans-serif italic", "𝘛𝘢𝘳𝘰", NameFault::LooksLikeAnother},
        {"small capitals", "ᴛᴀʀᴏ", NameFault::LooksLikeAnother},
        {"small capitals after a capital", "Tᴀʀᴏ", NameFault::LooksLikeAnother},
        {"capitals", "TARO", NameFault::LooksLikeAnother},
        {"Cyrillic a", "T\u0430ro", NameFault::MixedScripts},
        {"Greek capital tau", "\u03A4aro", NameFault::MixedScripts},
        {"Greek omicron", "Tar\u03BF", NameFault::MixedScripts},
        {"zero width space", "T\u200Baro", NameFault::HiddenFormat},
        {"word joiner", "T\u2060aro", NameFault::HiddenFormat},
        {"soft hyphen", "T\u00ADaro", NameFault::HiddenFormat},
        {"combining grapheme joiner", "T\u034Faro", NameFault::HiddenFormat},
        {"Mongolian vowel separator", "T\u180Earo", NameFault::HiddenFormat},
        {"zero width joiner", "T\u200Daro", NameFault::HiddenFormat},
        {"zero width non-joiner", "Ta\u200Cro", NameFault::HiddenFormat},
        {"variation selector", "Taro\uFE0F", NameFault::HiddenFormat},
        {"Hangul filler", "Ta\u3164ro", NameFault::HiddenFormat},
        {"tags", "Taro\U000E0041\U000E007F", NameFault::HiddenFormat},
    };
    return names;
}

} // namespace mirelo::ranking::testing
