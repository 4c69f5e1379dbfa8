#pragma once
// The deadlines of a server's connections, kept beside the HTTP library: a request
// head must be whole within kHeadDeadline of its connection's opening or previous
// answer, a body within kBodyDeadline of its head, however slowly either trickles
// in; a client that closed its side goes once its requests are answered; near the
// connection limit, the connections still sending their heads make room, oldest
// first. Closing is a shutdown of the socket, which the library then lets go.
#include "ServiceLimits.h"

#include <sys/socket.h>

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>
#include <unordered_map>

namespace mirelo::ranking {

// One connection, from its opening to its close.
class Peer {
public:
    enum class Phase { Head, Body, Answer };

    Peer(int fd, bool tls);
    int Fd() const { return fd_; }
    bool Tls() const { return tls_; }

    // From the connection's own thread:
    void Enter(Phase next);
    // Ends the connection: the library sees the socket closed and lets it go.
    void Shut();
    unsigned requests = 0;                    // begun on this connection
    std::atomic<bool> requestLineSeen{false}; // of the request in progress

private:
    friend class ConnectionGuard;
    // Shut from another thread, once the socket is known to be still this one.
    // True the first time.
    bool ShutFromAfar();

    int fd_;
    bool tls_;
    sockaddr_storage address_{}; // the client's
    socklen_t addressLength_ = sizeof address_;
    std::atomic<Phase> phase_{Phase::Head};
    std::atomic<std::int64_t> since_; // when the phase began, in steady clock ticks
    std::atomic<bool> shut_{false};
    std::atomic<bool> answered_{false}; // lately: the sweeper looks whether the client closed its side
    bool sweptAway_ = false;            // by ShutFromAfar; the guard's mutex held
};

class ConnectionGuard {
public:
    explicit ConnectionGuard(unsigned connectionLimit);
    ~ConnectionGuard();
    ConnectionGuard(const ConnectionGuard &) = delete;
    ConnectionGuard &operator=(const ConnectionGuard &) = delete;

    // A connection the library accepted; it keeps the record until Closed.
    Peer *Opened(int fd, bool tls);
    void Closed(Peer *peer);
    // So many connections open that a refusal is for want of room, not one address's.
    bool Crowded();

private:
    void MakeRoom(const Peer *newest);
    // Four times a second: the deadlines, and the memory of many connections gone
    // handed back to the system.
    void Sweep(std::stop_token stop);

    unsigned limit_;
    std::mutex mutex_;
    std::condition_variable_any timer_; // only to wait on, stoppably
    std::unordered_map<Peer *, std::unique_ptr<Peer>> peers_;
    std::size_t sweptAway_ = 0; // of peers_, closed here, not yet gone
    std::jthread sweeper_;
};

} // namespace mirelo::ranking
