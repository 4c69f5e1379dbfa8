/*
 * Implements the Qt process facilities. The single instance lock is made on the first guard
 * request and passes come-forward requests on through a forwarding lambda. Every file path comes
 * from one GameFiles value, found once from the program directory. Title and version are read from
 * QCoreApplication.
 */
#include "QtProcess.h"

#include "QtText.h"

#include <QCoreApplication>
#include <QVersionNumber>

#include <cstdio>
#include <cstdlib>

namespace mirelo::platform::qt {

InstanceGuard QtProcess::TakeInstanceGuard() {
    if (!lock_) {
        // The lock sits on the best-time file, so the layout is located here at the latest; later
        // calls reuse this lock and only try to take it again.
        lock_ = std::make_unique<QtInstanceLock>(ScoreFilePath());
        // Whatever handler is set at the time of the request.
        lock_->SetComeForwardHandler([this] {
            // The lambda reads comeForward_ when a request arrives, so a handler set after the
            // lock is made still applies, and an empty handler drops the request.
            if (comeForward_) comeForward_();
        });
    }
    switch (lock_->TryTake()) {
    case QtInstanceLock::Outcome::Taken:
        return {};
    case QtInstanceLock::Outcome::HeldByAnother:
        return {InstanceGuard::State::HeldByOtherInstance, {}};
    case QtInstanceLock::Outcome::NoSafePlace:
        break;
    }
    // Only NoSafePlace reaches here; it reports the place the lock refused, as a path.
    return {InstanceGuard::State::NoSafePlace, ToPath(lock_->RefusedPlace())};
}

void QtProcess::AskOtherInstanceToComeForward() {
    // Nothing is sent until TakeInstanceGuard has made the lock.
    if (lock_) lock_->AskHolderToComeForward();
}

void QtProcess::SetComeForwardHandler(std::function<void()> handler) { comeForward_ = std::move(handler); }

std::filesystem::path QtProcess::ProgramDirectory() { return ToPath(QCoreApplication::applicationDirPath()); }

const GameFiles &QtProcess::Files() {
    // Found once: the layout must not change between reading and writing the best times.
    if (!files_) files_ = LocateGameFiles(ToQString(ProgramDirectory()));
    return *files_;
}

std::filesystem::path QtProcess::ScoreFilePath() { return Files().scoreFile; }

std::filesystem::path QtProcess::StripPath() { return Files().strip; }

std::filesystem::path QtProcess::IconPath() { return Files().icon; }

std::filesystem::path QtProcess::CacheDirectory() { return Files().cacheDirectory; }

bool QtProcess::OwnStrip() { return Files().ownStrip; }

std::filesystem::path QtProcess::LocaleDirectory() { return Files().locale; }

std::u16string QtProcess::Title() { return ToU16String(QCoreApplication::applicationName()); }

Version QtProcess::ProgramVersion() {
    // A part that is missing reads as 0, so "2.1" gives 2.1.0 and text that does not parse gives
    // 0.0.0.
    const QVersionNumber number = QVersionNumber::fromString(QCoreApplication::applicationVersion());
    return {static_cast<std::uint16_t>(number.majorVersion()), static_cast<std::uint16_t>(number.minorVersion()),
            static_cast<std::uint16_t>(number.microVersion())};
}

void QtProcess::ReportOnStandardError(const std::u16string &text) {
    // Only '\n' is replaced, so "a\nb" is written as "mirelo: a b" and one newline.
    const QByteArray line = "mirelo: " + ToQString(text).replace(QLatin1Char('\n'), QLatin1Char(' ')).toUtf8() + "\n";
    std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), stderr);
    std::fflush(stderr);
}

void QtProcess::EndNow() {
    if (lock_) lock_->Release();
    // _Exit runs no atexit handlers and no static destructors, which is why the lock is released
    // first.
    std::_Exit(0);
}

} // namespace mirelo::platform::qt
