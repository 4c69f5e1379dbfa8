// Test tool: prints the report URL the game builds for an entry (0 to 5) and a score,
// so scripts exercise the service with the game's own token code.
// usage: mirelo_report_url ENTRY SCORE
#include "report/ReportEntry.h"
#include "report/kovEncoder.h"

#include <iostream>
#include <string>

int main(int argc, char **argv) {
    if (argc != 3) {
        std::cerr << "usage: mirelo_report_url ENTRY SCORE\n";
        return 2;
    }
    const auto entry = static_cast<std::int16_t>(std::stoi(argv[1]));
    const std::int32_t score = std::stoi(argv[2]);
    std::cout << mirelo::report::kovEncoder::ReportUrl(mirelo::report::ReportId(entry), score,
                                                       mirelo::report::ReportKey(entry))
              << '\n';
    return 0;
}
