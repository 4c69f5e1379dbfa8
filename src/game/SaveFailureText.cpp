#include "SaveFailureText.h"

#include "Utf16.h"
#include "platform/ShowableText.h"
#include "platform/Translation.h"

#include <cerrno>

namespace mirelo::game {

namespace {

using platform::Tr;

// The reasons a save or a load can meet on Linux, in the player's words.
std::u16string KnownReason(int error) {
    switch (error) {
    case EACCES:
    case EPERM:
        return Tr(u"書き込む権限がありません。");
    case EROFS:
        return Tr(u"読み取り専用のファイルシステムです。");
    case ENOSPC:
    case EDQUOT:
        return Tr(u"ディスクに空きがありません。");
    case ENOENT:
    case ENOTDIR:
        return Tr(u"保存先のフォルダーがありません。");
    // A folder, a FIFO, a socket or a device in the place of the file (the store
    // gives EINVAL for what is neither a folder nor a regular file).
    case EISDIR:
    case EINVAL:
    case ENXIO:
    case ENODEV:
        return Tr(u"通常のファイルではありません。");
    case EFBIG:
    case EOVERFLOW:
        return Tr(u"ファイルが大きすぎます。");
    case EIO:
        return Tr(u"入出力エラーが発生しました。");
    case ELOOP:
        return Tr(u"シンボリックリンクが循環しているか、多すぎます。");
    case ENAMETOOLONG:
        return Tr(u"ファイルの名前が長すぎます。");
    case ETXTBSY:
        return Tr(u"実行中のプログラムのファイルなので書き込めません。");
    case EMLINK:
        return Tr(u"フォルダーの中の項目やリンクが多すぎます。");
    case ESTALE:
        return Tr(u"ネットワーク上のファイルが無効になりました。もう一度お試しください。");
    case EBUSY:
        return Tr(u"ファイルが使用中です。");
    case EEXIST:
        return Tr(u"一時ファイルを作れませんでした。");
    case EXDEV:
        return Tr(u"別のファイルシステムをまたいで置き換えることはできません。");
    case EMFILE:
    case ENFILE:
        return Tr(u"開いているファイルが多すぎます。");
    case ENOMEM:
        return Tr(u"メモリが足りません。");
    case EINTR:
    case EAGAIN:
        return Tr(u"処理が中断されました。もう一度お試しください。");
    case ENOLCK:
        return Tr(u"ファイルをロックできません。");
    case ENOTSUP:
        return Tr(u"ファイルシステムがこの操作に対応していません。");
    case ENOTCONN:
    case ETIMEDOUT:
        return Tr(u"ファイルシステムが応答しません。");
    case EUCLEAN:
        return Tr(u"ファイルシステムが壊れています。");
    default:
        return {};
    }
}

// The reason in the player's words; one not in the table is a general sentence with
// the system's (or the store's) own words after it, so no reason is in English alone.
std::u16string Reason(const store::ScoreFileError &error) {
    const std::error_code &code = error.Code();
    const bool fromSystem = code.category() == std::generic_category() || code.category() == std::system_category();
    if (code && fromSystem) {
        if (std::u16string reason = KnownReason(code.value()); !reason.empty()) return reason;
    }
    // TRANSLATORS: {detail} is the system's own description of the error.
    return platform::TrFormat(u"予期しないエラーが発生しました（{detail}）。",
                              {{u"detail", Utf8ToUtf16(code ? code.message() : error.Reason())}});
}

} // namespace

std::u16string SaveFailureText(const store::ScoreFileError &error) {
    // A path may hold any character but '/' and NUL, line breaks included.
    return platform::TrFormat(
        // TRANSLATORS: {file} is the best-time file, {reason} one of the reasons above.
        u"ベストタイムを保存できませんでした。\n{file}\n{reason}",
        {{u"file", platform::ShowableText(Utf8ToUtf16(error.File().string()))}, {u"reason", Reason(error)}});
}

} // namespace mirelo::game
