// The message of a failed save: the path and the reason in Japanese.
#include "game/SaveFailureText.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace mirelo::game {
namespace {

std::u16string TextFor(std::error_code code, const std::string &reason = "cannot write the file") {
    return SaveFailureText(store::ScoreFileError(reason, "/home/player/ゲーム/Mirelo.dat", code));
}

TEST(SaveFailureText, GivesTheCommonReasonsInJapaneseAfterThePath) {
    const struct {
        int error;
        std::u16string reason;
    } cases[] = {
        {EACCES, u"書き込む権限がありません。"},
        {EPERM, u"書き込む権限がありません。"},
        {EROFS, u"読み取り専用のファイルシステムです。"},
        {ENOSPC, u"ディスクに空きがありません。"},
        {EDQUOT, u"ディスクに空きがありません。"},
        {ENOENT, u"保存先のフォルダーがありません。"},
        {ENOTDIR, u"保存先のフォルダーがありません。"},
        {EISDIR, u"通常のファイルではありません。"},
        {EFBIG, u"ファイルが大きすぎます。"},
        {EIO, u"入出力エラーが発生しました。"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TextFor(std::error_code(c.error, std::generic_category())),
                  u"ベストタイムを保存できませんでした。\n/home/player/ゲーム/Mirelo.dat\n" + c.reason)
            << c.error;
}

TEST(SaveFailureText, OtherwiseGivesTheSystemsOwnText) {
    EXPECT_EQ(TextFor(std::error_code(ENOTSUP, std::generic_category())),
              u"ベストタイムを保存できませんでした。\n/home/player/ゲーム/Mirelo.dat\nOperation not supported");
    // No system error at all: the store's own reason.
    EXPECT_EQ(TextFor({}, "no file name"),
              u"ベストタイムを保存できませんでした。\n/home/player/ゲーム/Mirelo.dat\nno file name");
}

TEST(SaveFailureText, APathWithALineBreakCannotForgeALine) {
    const std::u16string text = SaveFailureText(store::ScoreFileError(
        "x", "/tmp/a\nディスクに空きがあります。/Mirelo.dat", std::make_error_code(std::errc::io_error)));
    EXPECT_EQ(text, u"ベストタイムを保存できませんでした。\n/tmp/a〓ディスクに空きがあります。/Mirelo.dat\n"
                    u"入出力エラーが発生しました。");
}

} // namespace
} // namespace mirelo::game
