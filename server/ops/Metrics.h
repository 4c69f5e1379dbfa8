#pragma once
// The service's counters, shown in the Prometheus text format on the private metrics
// address. Process-wide, so each part of the service counts where the thing happens.
#include <chrono>
#include <string>
#include <string_view>

namespace mirelo::ranking::metrics {

// Why a registration was refused; Metrics.cpp labels each for the metrics.
enum class Refusal {
    Token, // a form token that is forged, expired or used before
    Name,  // a name the rules refuse
    Floor, // a time no person can play
    Limit, // too many registrations from the client's address
};

void CountRefusal(Refusal reason);
// A name registered on a board (a Board of rules/ReportCheck.h: the levels, then the
// total at levels::kTotalEntry).
void CountRegistration(int board);
// One answered request: its route ("report", "ranking", "register", ...), its status
// and the time from its first byte to its last byte out.
void CountRequest(std::string_view route, int status, std::chrono::steady_clock::duration duration);
// Connections opened (+1) and closed (-1).
void CountConnections(int change);
// The time a database commit took, its wait for the disk included.
void ObserveCommit(std::chrono::steady_clock::duration duration);
// A commit of registrations that failed, wholly or in part.
void CountFailedCommit();

// Every figure above, in the Prometheus text exposition format (version 0.0.4).
std::string PrometheusText();

} // namespace mirelo::ranking::metrics
