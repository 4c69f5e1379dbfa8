#include "ConnectionGuard.h"

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

namespace mirelo::ranking {

namespace {

// What the kernel may hold for one connection: an answer or two waiting to be sent,
// a head coming in (it doubles these for its bookkeeping). A client that reads
// nothing holds little, and its next pipelined request waits until the answers
// before it are nearly out.
constexpr int kSendBufferBytes = 16 * 1024;
constexpr int kReceiveBufferBytes = 16 * 1024;
constexpr std::chrono::milliseconds kSweepInterval{250};
// How long after an answer a client's half-close is looked for.
constexpr std::chrono::seconds kHalfCloseLook{2};
// Connections gone since the last look after which freed memory goes back.
constexpr std::size_t kTrimAfter = 100;

// Near the limit: from the first figure on, connections still sending their heads are
// closed, down to the second, so that a new client with a whole request is served.
std::size_t CrowdedAt(unsigned limit) { return limit - limit / 10; }
std::size_t RoomyAt(unsigned limit) { return limit - limit / 5; }

// All the client sent has been read, and then its FIN.
bool ClientClosedItsSide(int fd) {
    char byte = 0;
    return ::recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0;
}

std::int64_t SteadyNow() { return std::chrono::steady_clock::now().time_since_epoch().count(); }

} // namespace

Peer::Peer(int fd, bool tls) : fd_(fd), tls_(tls), since_(SteadyNow()) {
    if (::getpeername(fd_, reinterpret_cast<sockaddr *>(&address_), &addressLength_) != 0) addressLength_ = 0;
    ::setsockopt(fd_, SOL_SOCKET, SO_SNDBUF, &kSendBufferBytes, sizeof kSendBufferBytes);
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &kReceiveBufferBytes, sizeof kReceiveBufferBytes);
}

void Peer::Enter(Phase next) {
    since_.store(SteadyNow(), std::memory_order_relaxed);
    if (next == Phase::Head && phase_.load(std::memory_order_relaxed) == Phase::Answer)
        answered_.store(true, std::memory_order_relaxed);
    phase_.store(next, std::memory_order_relaxed);
}

void Peer::Shut() {
    shut_ = true;
    ::shutdown(fd_, SHUT_RDWR);
}

bool Peer::ShutFromAfar() {
    if (sweptAway_) return false;
    sockaddr_storage now{};
    socklen_t length = sizeof now;
    if (::getpeername(fd_, reinterpret_cast<sockaddr *>(&now), &length) == 0 && length == addressLength_ &&
        std::memcmp(&now, &address_, length) == 0)
        Shut();
    shut_ = true;
    sweptAway_ = true;
    return true;
}

ConnectionGuard::ConnectionGuard(unsigned connectionLimit)
    : limit_(connectionLimit), sweeper_([this](std::stop_token stop) { Sweep(stop); }) {}

ConnectionGuard::~ConnectionGuard() = default;

Peer *ConnectionGuard::Opened(int fd, bool tls) {
    auto peer = std::make_unique<Peer>(fd, tls);
    Peer *raw = peer.get();
    const std::lock_guard lock(mutex_);
    peers_.emplace(raw, std::move(peer));
    if (peers_.size() - sweptAway_ >= CrowdedAt(limit_)) MakeRoom(raw);
    return raw;
}

void ConnectionGuard::Closed(Peer *peer) {
    const std::lock_guard lock(mutex_);
    if (peer && peer->sweptAway_) --sweptAway_;
    peers_.erase(peer);
}

bool ConnectionGuard::Crowded() {
    const std::lock_guard lock(mutex_);
    return peers_.size() >= CrowdedAt(limit_);
}

// The newest connection (a client that has had no time yet) is kept. With mutex_
// held; once for a tenth of the limit.
void ConnectionGuard::MakeRoom(const Peer *newest) {
    std::vector<Peer *> incomplete;
    std::size_t open = 0;
    for (const auto &[raw, peer] : peers_) {
        if (peer->shut_) continue;
        ++open;
        if (raw != newest && peer->phase_.load(std::memory_order_relaxed) == Peer::Phase::Head)
            incomplete.push_back(raw);
    }
    if (open < CrowdedAt(limit_)) return; // closed already, not yet gone
    std::sort(incomplete.begin(), incomplete.end(),
              [](const Peer *a, const Peer *b) { return a->since_.load() < b->since_.load(); });
    for (Peer *peer : incomplete) {
        if (open <= RoomyAt(limit_)) break;
        sweptAway_ += peer->ShutFromAfar();
        --open;
    }
}

void ConnectionGuard::Sweep(std::stop_token stop) {
    std::unique_lock lock(mutex_);
    std::size_t peak = 0;
    while (!stop.stop_requested()) {
        timer_.wait_for(lock, stop, kSweepInterval, [] { return false; });
        const std::int64_t now = SteadyNow();
        const auto older = [now](const Peer &peer, std::chrono::seconds deadline) {
            return std::chrono::steady_clock::duration(now - peer.since_.load(std::memory_order_relaxed)) > deadline;
        };
        for (const auto &[raw, peer] : peers_) {
            const Peer::Phase phase = peer->phase_.load(std::memory_order_relaxed);
            if (peer->shut_) continue;
            const bool waiting = phase == Peer::Phase::Head && !peer->requestLineSeen;
            // A client that closed its side after its requests has all it will get
            // once they are answered: looked at for a while after each answer, off
            // the requests' path.
            const bool lookAgain = waiting && peer->answered_ && !older(*peer, kHalfCloseLook);
            if (!lookAgain) peer->answered_ = false;
            const bool finished = lookAgain && ClientClosedItsSide(peer->fd_);
            if (finished || (phase == Peer::Phase::Head && older(*peer, kHeadDeadline)) ||
                (phase == Peer::Phase::Body && older(*peer, kBodyDeadline)))
                sweptAway_ += peer->ShutFromAfar();
        }
        peak = std::max(peak, peers_.size());
        if (peak >= peers_.size() + kTrimAfter) {
            peak = peers_.size();
            lock.unlock();
            ::malloc_trim(0);
            lock.lock();
        }
    }
}

} // namespace mirelo::ranking
