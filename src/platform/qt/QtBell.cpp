#include "QtBell.h"

#include <QApplication>

#include <canberra.h>

namespace mirelo::platform::qt {

QtBell::QtBell() : QtBell(ThemePlayer()) {
    player_ = [this](const char *eventId) { return PlayThroughCanberra(eventId); };
}

QtBell::QtBell(ThemePlayer player) : player_(std::move(player)), context_(nullptr, ca_context_destroy) {}

QtBell::~QtBell() = default;

QtBell::Rang QtBell::Ring() {
    if (!themeFailed_ && player_(EventId) == CA_SUCCESS) return Rang::ThemeSound;
    // Once the theme has failed, do not ask again: each try may cost a connection
    // attempt and, on systems without sound, a complaint from the audio library.
    themeFailed_ = true;
    QApplication::beep();
    return Rang::XBell;
}

int QtBell::PlayThroughCanberra(const char *eventId) {
    if (!context_) {
        ca_context *context = nullptr;
        if (const int error = ca_context_create(&context); error != CA_SUCCESS) return error;
        context_.reset(context);
        const QByteArray name = QCoreApplication::applicationName().toUtf8();
        ca_context_change_props(context, CA_PROP_APPLICATION_NAME, name.constData(), CA_PROP_APPLICATION_ID,
                                MIRELO_APP_ID, nullptr);
        if (const int error = ca_context_open(context); error != CA_SUCCESS) return error;
    }
    // ca_context_play returns as soon as the sound is handed over; it never waits for
    // the end of the sound.
    return ca_context_play(context_.get(), 0, CA_PROP_EVENT_ID, eventId, CA_PROP_CANBERRA_CACHE_CONTROL, "permanent",
                           nullptr);
}

} // namespace mirelo::platform::qt
