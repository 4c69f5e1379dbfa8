#include "SaveFailureText.h"

#include "Utf16.h"
#include "platform/ShowableText.h"

#include <cerrno>

namespace mirelo::game {

namespace {

std::u16string JapaneseReason(const std::error_code &code) {
    if (code.category() != std::generic_category() && code.category() != std::system_category()) return {};
    switch (code.value()) {
    case EACCES:
    case EPERM:
        return u"書き込む権限がありません。";
    case EROFS:
        return u"読み取り専用のファイルシステムです。";
    case ENOSPC:
    case EDQUOT:
        return u"ディスクに空きがありません。";
    case ENOENT:
    case ENOTDIR:
        return u"保存先のフォルダーがありません。";
    case EISDIR:
        return u"通常のファイルではありません。";
    case EFBIG:
        return u"ファイルが大きすぎます。";
    case EIO:
        return u"入出力エラーが発生しました。";
    default:
        return {};
    }
}

} // namespace

std::u16string SaveFailureText(const store::ScoreFileError &error) {
    std::u16string reason = JapaneseReason(error.Code());
    if (reason.empty()) reason = Utf8ToUtf16(error.Code() ? error.Code().message() : error.Reason());
    // A path may hold any character but '/' and NUL, line breaks included.
    return u"ベストタイムを保存できませんでした。\n" + platform::ShowableText(Utf8ToUtf16(error.File().string())) +
           u"\n" + reason;
}

} // namespace mirelo::game
