// Feeds arbitrary requests to the ranking service's own parsers and handlers: the
// query and the form body (URL-encoded), X-Forwarded-For, the report's claims, form
// tokens and names, then the whole request to the service over a store on disk.
//
// An input is text in lines: "METHOD PATH", the query, the X-Forwarded-For value, the
// peer's address, a line "sign BOARD SCORE EXPIRES" (or anything else), and the form
// body (the rest, newlines and all). With "sign", the form's token is replaced by one
// the store's secret signs for that claim, so that names reach the rules and the store.
#include "db/RankingStore.h"
#include "http/ClientAddress.h"
#include "http/HttpExchange.h"
#include "pages/RankingService.h"
#include "rules/FormToken.h"
#include "rules/NameRules.h"
#include "rules/ReportCheck.h"
#include "text/Utf8.h"

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace mirelo::ranking;

void Check(bool condition) {
    if (!condition) std::abort();
}

// One store per process, in $MIRELO_FUZZ_WORKDIR (run.sh removes it) or on a memory
// file system: every registration is committed to disk.
RankingStore &Store() {
    static const std::unique_ptr<RankingStore> store = [] {
        const char *given = std::getenv("MIRELO_FUZZ_WORKDIR");
        const fs::path base = given != nullptr               ? fs::path(given)
                              : fs::is_directory("/dev/shm") ? fs::path("/dev/shm")
                                                             : fs::temp_directory_path();
        const fs::path dir = base / ("mirelo-fuzz-ranking-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        return std::make_unique<RankingStore>(dir / "ranking.sqlite", dir / "form.secret");
    }();
    return *store;
}

RankingService &Service() {
    // A limit no input reaches, so that registrations keep reaching the store.
    static RankingService service(Store(), ServiceLimits{1u << 30, std::chrono::seconds(3600), true}, false);
    return service;
}

// The text up to the next separator (a line, a word), or the rest when there is none.
std::string_view Next(std::string_view &input, char separator = '\n') {
    const auto end = input.find(separator);
    const std::string_view line = input.substr(0, end);
    input = end == std::string_view::npos ? std::string_view() : input.substr(end + 1);
    return line;
}

template <typename Number>
Number NumberOf(std::string_view text) {
    Number value{};
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// A name the rules accept is the same name when checked again, and keeps a key.
void CheckNameRules(const std::string &typed) {
    const auto checked = CheckName(typed);
    const auto *accepted = std::get_if<std::string>(&checked);
    if (!accepted) {
        Check(!NameFaultSentence(std::get<NameFault>(checked)).empty());
        return;
    }
    Check(!FaultOfStoredName(typed));
    Check(CheckName(*accepted) == checked);
    Check(NormalizeName(*accepted) == *accepted);
    const std::optional<std::u16string> units = Utf8ToUtf16(*accepted);
    Check(units && !units->empty() && units->size() <= 127);
    Check(LookalikeKey(*accepted) == LookalikeKey(*accepted));
}

void CheckFields(const HttpFields &fields, std::string_view text) {
    std::size_t bytes = 0;
    for (const auto &[name, value] : fields)
        bytes += name.size() + value.size();
    Check(bytes <= text.size()); // decoding never adds
    for (const auto &[name, value] : fields) {
        CheckNameRules(value);
        if (const auto claim = CheckFormToken(Store().FormSecret(), value, Clock::now()))
            Check(IssueFormToken(Store().FormSecret(), *claim) == value);
    }
}

void CheckReport(const HttpFields &query) {
    std::string id, score, pass;
    for (const auto &[name, value] : query) {
        if (name == "id") id = value;
        if (name == "score") score = value;
        if (name == "pass") pass = value;
    }
    if (const auto board = BoardOfId(id)) {
        if (const auto parsed = ParseScore(*board, score)) Check(std::to_string(*parsed) == score);
    }
    if (const auto report = VerifyReport(id, score, pass)) Check(IsReportable(report->board, report->score));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char *>(data), size);
    const std::string_view requestLine = Next(input);
    const std::string_view queryText = Next(input);
    const std::string_view forwarded = Next(input);
    const std::string_view peer = Next(input);
    const std::string_view signLine = Next(input);
    const std::string_view body = input;

    HttpRequest request;
    const auto space = requestLine.find(' ');
    request.method = std::string(requestLine.substr(0, space));
    request.path = space == std::string_view::npos ? std::string("/") : std::string(requestLine.substr(space + 1));
    request.query = ParseUrlEncoded(queryText);
    request.form = ParseUrlEncoded(body);
    request.headers = {{"Host", "ranking.example"}, {"X-Forwarded-For", std::string(forwarded)}};
    request.peer = std::string(peer);
    request.id = "fuzz";
    CheckFields(request.query, queryText);
    CheckFields(request.form, body);
    CheckReport(request.query);

    // The client's address is the peer's or a part of the header's last entry.
    for (const bool behindProxy : {false, true}) {
        const std::string client = ClientAddressOf(request, behindProxy);
        Check(client == request.peer || (behindProxy && forwarded.find(client) != std::string_view::npos));
        (void)LimitedAddress(client);
    }

    std::string_view sign = signLine;
    if (Next(sign, ' ') == "sign") {
        const auto board = NumberOf<Board>(Next(sign, ' '));
        const auto score = NumberOf<std::int32_t>(Next(sign, ' '));
        const auto expires = NumberOf<std::int64_t>(Next(sign, ' '));
        std::erase_if(request.form, [](const auto &field) { return field.first == "token"; });
        request.form.emplace_back("token",
                                  IssueFormToken(Store().FormSecret(), FormClaim{board, score, expires, NewNonce()}));
    }

    // Every answer is one of the service's pages: a fault would be a 500.
    HttpResponse response;
    Service().Handle(request, response);
    Check(response.status >= 200 && response.status < 500);
    Check(Utf8ToUtf16(response.body).has_value());
    return 0;
}
