// Starts a program on the X display and tells how long it took from the fork
// to its first top-level window being mapped, then its peak resident memory
// (read a moment later), then ends it with SIGTERM. The processor time the
// program used in all, all its threads, from the start to its end (a moment after
// the map), comes last: unlike the time to the map, it hardly moves when other
// work shares the machine.
//
// The window is found through the window manager's list of client windows, so
// no polling process competes with the program for the processor: the timer
// sleeps in the X connection until the list changes or a window is mapped.
//
// usage: mirelo_startup_timer PROGRAM [ARGUMENTS...]
// prints: <milliseconds to mapped> <peak resident memory in kB> <processor milliseconds of the run>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <poll.h>
#include <set>
#include <signal.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

xcb_atom_t Atom(xcb_connection_t *x, const char *name) {
    const Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(x, xcb_intern_atom(x, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

std::vector<xcb_window_t> WindowList(xcb_connection_t *x, xcb_window_t window, xcb_atom_t property) {
    const Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(x, xcb_get_property(x, 0, window, property, XCB_ATOM_WINDOW, 0, 4096), nullptr),
        &std::free);
    if (!reply || reply->format != 32) return {};
    const auto *windows = static_cast<const xcb_window_t *>(xcb_get_property_value(reply.get()));
    return {windows, windows + xcb_get_property_value_length(reply.get()) / 4};
}

pid_t PidOf(xcb_connection_t *x, xcb_window_t window, xcb_atom_t netWmPid) {
    const Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(x, xcb_get_property(x, 0, window, netWmPid, XCB_ATOM_CARDINAL, 0, 1), nullptr),
        &std::free);
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) != 4) return 0;
    return static_cast<pid_t>(*static_cast<const std::uint32_t *>(xcb_get_property_value(reply.get())));
}

bool IsViewable(xcb_connection_t *x, xcb_window_t window) {
    const Reply<xcb_get_window_attributes_reply_t> reply(
        xcb_get_window_attributes_reply(x, xcb_get_window_attributes(x, window), nullptr), &std::free);
    return reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
}

long PeakResidentKb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

} // namespace

int main(int argc, char *argv[]) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PROGRAM [ARGUMENTS...]\n", argv[0]);
        return 2;
    }
    xcb_connection_t *x = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(x)) {
        std::fprintf(stderr, "no X display\n");
        return 1;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
    const xcb_atom_t clientList = Atom(x, "_NET_CLIENT_LIST");
    const xcb_atom_t netWmPid = Atom(x, "_NET_WM_PID");
    const std::uint32_t rootEvents = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(x, root, XCB_CW_EVENT_MASK, &rootEvents);
    xcb_flush(x);
    std::set<xcb_window_t> known;
    for (const xcb_window_t w : WindowList(x, root, clientList))
        known.insert(w);

    const Clock::time_point start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[1], argv + 1);
        _exit(127);
    }
    std::set<xcb_window_t> watched;
    bool mapped = false;
    // A new client of the program's: watch it for its map, which may already have happened.
    auto lookAtClients = [&] {
        for (const xcb_window_t w : WindowList(x, root, clientList)) {
            if (!known.insert(w).second || PidOf(x, w, netWmPid) != child) continue;
            const std::uint32_t events = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
            xcb_change_window_attributes(x, w, XCB_CW_EVENT_MASK, &events);
            watched.insert(w);
            if (IsViewable(x, w)) mapped = true;
        }
    };
    const int fd = xcb_get_file_descriptor(x);
    while (!mapped) {
        while (xcb_generic_event_t *event = xcb_poll_for_event(x)) {
            const auto type = event->response_type & 0x7F;
            if (type == XCB_PROPERTY_NOTIFY &&
                reinterpret_cast<xcb_property_notify_event_t *>(event)->atom == clientList)
                lookAtClients();
            else if (type == XCB_MAP_NOTIFY && watched.count(reinterpret_cast<xcb_map_notify_event_t *>(event)->window))
                mapped = true;
            std::free(event);
        }
        if (mapped) break;
        int status = 0;
        if (xcb_connection_has_error(x) || waitpid(child, &status, WNOHANG) == child ||
            Clock::now() - start > std::chrono::seconds(20)) {
            std::fprintf(stderr, "%s showed no window\n", argv[1]);
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return 1;
        }
        pollfd wait{fd, POLLIN, 0};
        poll(&wait, 1, 50);
    }
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();

    // The memory a moment after the window is up: its first paint is done by then.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const long peakKb = PeakResidentKb(child);
    kill(child, SIGTERM);
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    const auto processorMs = [](const timeval &t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
    xcb_disconnect(x);
    std::printf("%.2f %ld %.2f\n", ms, peakKb, processorMs(usage.ru_utime) + processorMs(usage.ru_stime));
    return 0;
}
