// The message of a failed save: the path and the reason in Japanese.
#include "game/SaveFailureText.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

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
        // Met by the save when a FIFO, a device, a link loop or a long name is in the way.
        {EINVAL, u"通常のファイルではありません。"},
        {ENXIO, u"通常のファイルではありません。"},
        {ELOOP, u"シンボリックリンクが循環しているか、多すぎます。"},
        {ENAMETOOLONG, u"ファイルの名前が長すぎます。"},
        {ETXTBSY, u"実行中のプログラムのファイルなので書き込めません。"},
        {EMLINK, u"フォルダーの中の項目やリンクが多すぎます。"},
        {ESTALE, u"ネットワーク上のファイルが無効になりました。もう一度お試しください。"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TextFor(std::error_code(c.error, std::generic_category())),
                  u"ベストタイムを保存できませんでした。\n/home/player/ゲーム/Mirelo.dat\n" + c.reason)
            << c.error;
}

TEST(SaveFailureText, NoReasonIsInEnglishAlone) {
    // Every errno Linux has: a sentence of its own, or the general one with the system's text.
    for (int error = 1; error < 134; ++error) {
        const std::u16string text = TextFor(std::error_code(error, std::generic_category()));
        const std::u16string reason = text.substr(text.rfind(u'\n') + 1);
        EXPECT_TRUE(reason.ends_with(u"。")) << error;
    }
    EXPECT_EQ(TextFor(std::error_code(EBADF, std::generic_category())),
              u"ベストタイムを保存できませんでした。\n/home/player/ゲーム/Mirelo.dat\n"
              u"予期しないエラーが発生しました（Bad file descriptor）。");
    // No system error at all: the store's own reason, in the same sentence.
    EXPECT_EQ(TextFor({}, "no file name"), u"ベストタイムを保存できませんでした。\n/home/player/ゲーム/Mirelo.dat\n"
                                           u"予期しないエラーが発生しました（no file name）。");
}

// What stands in the place of the best-time file, as a save really meets it.
TEST(SaveFailureText, EachProvokedFailureOfASaveGetsItsJapaneseSentence) {
    namespace fs = std::filesystem;
    const test::TempDir folder;
    const fs::path &dir = folder.Path();
    const std::u16string notRegular = u"通常のファイルではありません。";
    const struct {
        const char *name;
        void (*make)(const fs::path &file);
        std::u16string reason;
    } cases[] = {
        {"folder", [](const fs::path &file) { fs::create_directory(file); }, notRegular},
        {"FIFO", [](const fs::path &file) { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }, notRegular},
        {"link to /dev/zero", [](const fs::path &file) { fs::create_symlink("/dev/zero", file); }, notRegular},
        {"link to /dev/urandom", [](const fs::path &file) { fs::create_symlink("/dev/urandom", file); }, notRegular},
        {"link loop", [](const fs::path &file) { fs::create_symlink(file.filename(), file); },
         u"シンボリックリンクが循環しているか、多すぎます。"},
    };
    for (const auto &c : cases) {
        const fs::path file = dir / "Mirelo.dat";
        c.make(file);
        store::clsScoreLoader table;
        table.SetFileName(file);
        try {
            table.SaveFile();
            ADD_FAILURE() << c.name << ": saved";
        } catch (const store::ScoreFileError &error) {
            const std::u16string text = SaveFailureText(error);
            EXPECT_EQ(text.substr(text.rfind(u'\n') + 1), c.reason) << c.name;
        }
        fs::remove(file);
    }
    // A name longer than the file system takes.
    store::clsScoreLoader table;
    table.SetFileName(dir / std::string(300, 'x'));
    try {
        table.SaveFile();
        ADD_FAILURE() << "saved under a name too long";
    } catch (const store::ScoreFileError &error) {
        const std::u16string text = SaveFailureText(error);
        EXPECT_EQ(text.substr(text.rfind(u'\n') + 1), u"ファイルの名前が長すぎます。");
    }
}

TEST(SaveFailureText, APathWithALineBreakCannotForgeALine) {
    const std::u16string text = SaveFailureText(store::ScoreFileError(
        "x", "/tmp/a\nディスクに空きがあります。/Mirelo.dat", std::make_error_code(std::errc::io_error)));
    EXPECT_EQ(text, u"ベストタイムを保存できませんでした。\n/tmp/a〓ディスクに空きがあります。/Mirelo.dat\n"
                    u"入出力エラーが発生しました。");
}

} // namespace
} // namespace mirelo::game
