// devserver_fill: fills a backend store with the reports of made-up players, to try the dashboard
// on a store of some size.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "apps/devserver/store/ReportStore.h"
#include "apps/devserver/synthetic/SyntheticPlayers.h"

// Exits with 2 for wrong usage, 1 when the store cannot be opened or filled, and 0 on success. A
// --days value that is below 1 or not a number counts as 1.
int main(int argc, char** argv) {
    std::string db;
    devserver::SyntheticPlayers players;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string arg = argv[i], value = argv[i + 1];
        if (arg == "--db") db = value;
        else if (arg == "--reports") players.reports = std::atoll(value.c_str());
        else if (arg == "--days") players.days = std::max(1, std::atoi(value.c_str()));
        else if (arg == "--seed") players.seed = std::strtoull(value.c_str(), nullptr, 10);
        else return std::fprintf(stderr, "devserver_fill: unknown option %s\n", arg.c_str()), 2;
    }
    // Program name plus whole pairs makes argc odd. "--db x --days" gives 4: the loop reads the
    // first pair, stops before the lone --days, and the run is refused here.
    if (db.empty() || argc % 2 == 0) {
        std::fprintf(stderr, "usage: devserver_fill --db FILE|CONNINFO [--reports N] [--days D] [--seed S]\n");
        return 2;
    }
    std::string error;
    auto store = devserver::ReportStore::Open(db, error);
    if (!store) return std::fprintf(stderr, "devserver_fill: %s\n", error.c_str()), 1;
    error = players.Fill(*store);
    if (!error.empty()) return std::fprintf(stderr, "devserver_fill: %s\n", error.c_str()), 1;
    // The number printed is what the store itself counts, not the --reports value.
    std::printf("devserver_fill: %lld reports in %s\n", static_cast<long long>(store->ReportCount()), store->Describe().c_str());
    return 0;
}
