#include "QtBell.h"

#include <QApplication>

#include <canberra.h>
#include <dlfcn.h>

#include <type_traits>

namespace mirelo::platform::qt {

namespace {
// ALSA's library reports every failure to open a device on standard error by
// default, so a machine without a sound card would print a screenful at the first
// beep, which then rings the X bell anyway. Its error handler is process-wide and
// this program makes no other use of ALSA: the messages go nowhere. The library
// stays loaded, as the sound driver that uses it does.
extern "C" void IgnoreAlsaError(const char *, int, const char *, int, const char *, ...) {}

void SilenceAlsaErrors() {
    using ErrorHandler = void (*)(const char *, int, const char *, int, const char *, ...);
    using SetErrorHandler = int (*)(ErrorHandler);
    void *alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!alsa) return;
    if (auto *set = reinterpret_cast<SetErrorHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) set(IgnoreAlsaError);
}
} // namespace

// The few entry points the bell uses, looked up in the library loaded on the first
// ring, and the one context opened with them.
struct QtBell::Canberra {
    decltype(&ca_context_create) create = nullptr;
    decltype(&ca_context_destroy) destroy = nullptr;
    decltype(&ca_context_change_props) changeProps = nullptr;
    decltype(&ca_context_open) open = nullptr;
    decltype(&ca_context_play) play = nullptr;
    ca_context *context = nullptr;

    // The library stays loaded for the rest of the process: its sound driver may
    // have started threads and registered handlers that must not lose their code.
    static std::unique_ptr<Canberra> Load(const char *library) {
        void *handle = dlopen(library, RTLD_NOW | RTLD_LOCAL);
        if (!handle) return nullptr;
        auto canberra = std::make_unique<Canberra>();
        const auto find = [handle](auto &entry, const char *name) {
            entry = reinterpret_cast<std::remove_reference_t<decltype(entry)>>(dlsym(handle, name));
            return entry != nullptr;
        };
        if (!find(canberra->create, "ca_context_create") || !find(canberra->destroy, "ca_context_destroy") ||
            !find(canberra->changeProps, "ca_context_change_props") || !find(canberra->open, "ca_context_open") ||
            !find(canberra->play, "ca_context_play")) {
            dlclose(handle);
            return nullptr;
        }
        return canberra;
    }

    ~Canberra() {
        if (context) destroy(context);
    }
};

QtBell::QtBell(const char *library) : library_(library) {
    player_ = [this](const char *eventId) { return PlayThroughCanberra(eventId); };
}

QtBell::QtBell(ThemePlayer player) : player_(std::move(player)) {}

QtBell::~QtBell() = default;

QtBell::Rang QtBell::Ring() {
    if (!themeFailed_ && player_(kEventId) == CA_SUCCESS) return Rang::ThemeSound;
    // Once the theme has failed, do not ask again: each try may cost a connection
    // attempt and, on systems without sound, a complaint from the audio library.
    themeFailed_ = true;
    QApplication::beep();
    return Rang::XBell;
}

int QtBell::PlayThroughCanberra(const char *eventId) {
    if (!canberra_) {
        canberra_ = Canberra::Load(library_);
        if (!canberra_) return CA_ERROR_NOTAVAILABLE;
        SilenceAlsaErrors();
        if (const int error = canberra_->create(&canberra_->context); error != CA_SUCCESS) return error;
        const QByteArray name = QCoreApplication::applicationName().toUtf8();
        canberra_->changeProps(canberra_->context, CA_PROP_APPLICATION_NAME, name.constData(), CA_PROP_APPLICATION_ID,
                               MIRELO_APP_ID, nullptr);
        if (const int error = canberra_->open(canberra_->context); error != CA_SUCCESS) return error;
    }
    // ca_context_play returns as soon as the sound is handed over; it never waits for
    // the end of the sound.
    return canberra_->play(canberra_->context, 0, CA_PROP_EVENT_ID, eventId, CA_PROP_CANBERRA_CACHE_CONTROL,
                           "permanent", nullptr);
}

} // namespace mirelo::platform::qt
