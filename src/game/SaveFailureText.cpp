#include "SaveFailureText.h"

#include "Utf16.h"
#include "platform/ShowableText.h"

#include <cerrno>

namespace mirelo::game {

namespace {

// The reasons a save or a load can meet on Linux, in the player's words.
std::u16string JapaneseReason(int error) {
    switch (error) {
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
    // A folder, a FIFO, a socket or a device in the place of the file (the store
    // gives EINVAL for what is neither a folder nor a regular file).
    case EISDIR:
    case EINVAL:
    case ENXIO:
    case ENODEV:
        return u"通常のファイルではありません。";
    case EFBIG:
    case EOVERFLOW:
        return u"ファイルが大きすぎます。";
    case EIO:
        return u"入出力エラーが発生しました。";
    case ELOOP:
        return u"シンボリックリンクが循環しているか、多すぎます。";
    case ENAMETOOLONG:
        return u"ファイルの名前が長すぎます。";
    case ETXTBSY:
        return u"実行中のプログラムのファイルなので書き込めません。";
    case EMLINK:
        return u"フォルダーの中の項目やリンクが多すぎます。";
    case ESTALE:
        return u"ネットワーク上のファイルが無効になりました。もう一度お試しください。";
    case EBUSY:
        return u"ファイルが使用中です。";
    case EEXIST:
        return u"一時ファイルを作れませんでした。";
    case EXDEV:
        return u"別のファイルシステムをまたいで置き換えることはできません。";
    case EMFILE:
    case ENFILE:
        return u"開いているファイルが多すぎます。";
    case ENOMEM:
        return u"メモリが足りません。";
    case EINTR:
    case EAGAIN:
        return u"処理が中断されました。もう一度お試しください。";
    case ENOLCK:
        return u"ファイルをロックできません。";
    case ENOTSUP:
        return u"ファイルシステムがこの操作に対応していません。";
    case ENOTCONN:
    case ETIMEDOUT:
        return u"ファイルシステムが応答しません。";
    case EUCLEAN:
        return u"ファイルシステムが壊れています。";
    default:
        return {};
    }
}

// The reason in Japanese; one not in the table is a general sentence with the
// system's (or the store's) own words after it, so no reason is in English alone.
std::u16string Reason(const store::ScoreFileError &error) {
    const std::error_code &code = error.Code();
    const bool fromSystem = code.category() == std::generic_category() || code.category() == std::system_category();
    if (code && fromSystem) {
        if (std::u16string reason = JapaneseReason(code.value()); !reason.empty()) return reason;
    }
    return u"予期しないエラーが発生しました（" + Utf8ToUtf16(code ? code.message() : error.Reason()) + u"）。";
}

} // namespace

std::u16string SaveFailureText(const store::ScoreFileError &error) {
    // A path may hold any character but '/' and NUL, line breaks included.
    return u"ベストタイムを保存できませんでした。\n" + platform::ShowableText(Utf8ToUtf16(error.File().string())) +
           u"\n" + Reason(error);
}

} // namespace mirelo::game
