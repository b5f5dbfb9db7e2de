/*
 * Turns the command line into a DevServerOptions, starts the server from it, then waits for SIGINT
 * or SIGTERM to stop it. Options are read left to right into one struct; the check that involves
 * two of them, and the default built from the program's own path, wait until the whole line is
 * read. The stop signals have to be blocked before the server is made, because the main thread
 * later collects them with sigwait. The exit status is 2 for a bad command line, 1 when the server
 * does not start, and 0 after help or a normal stop.
 */
#include <pthread.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "apps/devserver/server/DevServer.h"
#include "apps/devserver/store/ReportStore.h"

namespace {

// Goes to stdout for --help and to stderr after a mistake. The defaults quoted here are plain
// text, not read from DevServerOptions, so a changed default has to be changed here too.
const char* kUsage =
    "usage: devserver [--port N] [--db FILE|CONNINFO] [--host ADDRESS] [--campaigns FILE] [--max-body BYTES]\n"
    "                 [--request-timeout SECONDS] [--share-port] [--web DIR] [--threads N] [--device-rate N]\n"
    "                 [--admin-token-file FILE] [--max-connections N] [--max-connections-per-client N]\n"
    "                 [--editor CONTENT_DIR --replays DIR [--game FILE]]\n"
    "                 [--read-db CONNINFO] [--keep-days N]\n"
    "                 [--time-zone ZONE]\n"
    "  serves the development backend on http://ADDRESS:N (default 127.0.0.1:8787)\n"
    "  --db FILE|CONNINFO         a SQLite file (default devserver.db), or a PostgreSQL database:\n"
    "                             postgresql://USER@HOST:PORT/DB or libpq's 'host=... dbname=...' form\n"
    "  --read-db CONNINFO         the analyses and the dashboard read this standby of the PostgreSQL store\n"
    "                             (libpq's form; host=A,B target_session_attrs=prefer-standby follows failovers)\n"
    "  --keep-days N              drop the raw reports of the days before the last N (PostgreSQL; checked\n"
    "                             hourly); the analyses keep every figure, and no key is stored twice\n"
    "  --threads N                threads of the event loop (default 8)\n"
    "  --device-rate N            session reports a second one device key may send (default 5; 0: no limit)\n"
    "  --max-body BYTES           larger request bodies, in any framing, are refused (default 1048576)\n"
    "  --request-timeout SECONDS  a request's headers and body must arrive within it (default 10)\n"
    "  --max-connections N        connections open at once (default 10000); near it the longest idle\n"
    "                             ones are closed to make room for new clients\n"
    "  --max-connections-per-client N  connections one client address may hold (default 256)\n"
    "  --share-port               listen even where another backend listens (SO_REUSEPORT, both must ask)\n"
    "  --admin-token-file FILE    turns on the admin endpoints (PUT /api/config), for requests that carry\n"
    "                             Authorization: Bearer and the token this file holds (at least 128 bits,\n"
    "                             in a file of the owner's alone); stored data is then read with it too\n"
    "  --time-zone ZONE           the analyses' days: UTC (default) or an offset such as +02:00\n"
    "  --editor CONTENT_DIR       serves the level editor at /editor/ (its page needs --web DIR), writing the\n"
    "  --replays DIR              maps of CONTENT_DIR and their replays in DIR; needs --admin-token-file\n"
    "  --game FILE                the native game that checks and plays them (default: ../parasol/parasol\n"
    "                             beside this program)\n";

// Accepts plain decimal digits only, so a sign, a space or a suffix such as "10s" is refused. Zero
// passes; options that cannot take it add their own number > 0 test. The ten-digit cap comes
// before stol, which would throw on a number too long for its type. With max 65535, "8787" gives
// 8787 and "70000" gives false.
bool ParsePositive(const std::string& text, long max, long& value) {
    if (text.empty() || text.size() > 10 || text.find_first_not_of("0123456789") != std::string::npos) return false;
    value = std::stol(text);
    return value >= 0 && value <= max;
}

}  // namespace

int main(int argc, char** argv) {
    devserver::DevServerOptions options;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::printf("%s", kUsage);
            return 0;
        }
        if (arg == "--share-port") {
            options.sharePort = true;
            continue;
        }
        // Options without a value were handled above, so from here on each argument needs a
        // following one. As the last argument, "--port" is told it needs a value, while a stray
        // "foo" is called unknown.
        if (i + 1 >= argc) {
            std::fprintf(stderr, "devserver: %s\n%s", (arg + (arg.rfind("--", 0) == 0 ? " needs a value" : ": unknown")).c_str(), kUsage);
            return 2;
        }
        std::string value = argv[++i];
        long number = 0;
        // A number that fails its check makes the whole condition false, so the argument falls
        // through the rest of the chain to the final else. "--threads 0" therefore ends as "bad
        // option --threads 0", just as an unknown name would.
        if (arg == "--port" && ParsePositive(value, 65535, number)) options.port = static_cast<int>(number);
        else if (arg == "--max-body" && ParsePositive(value, 1L << 30, number) && number > 0) options.maxBodyBytes = static_cast<size_t>(number);
        else if (arg == "--request-timeout" && ParsePositive(value, 3600, number) && number > 0)
            options.requestTimeout = std::chrono::seconds(number);
        else if (arg == "--db") options.dbPath = value;
        else if (arg == "--max-connections" && ParsePositive(value, 1000000, number) && number > 0)
            options.maxConnections = static_cast<size_t>(number);
        else if (arg == "--max-connections-per-client" && ParsePositive(value, 1000000, number) && number > 0)
            options.maxConnectionsPerClient = static_cast<size_t>(number);
        else if (arg == "--read-db") options.readDb = value;
        else if (arg == "--keep-days" && ParsePositive(value, 100000, number) && number > 0) options.keepDays = static_cast<int>(number);
        else if (arg == "--threads" && ParsePositive(value, 256, number) && number > 0) options.threads = static_cast<int>(number);
        else if (arg == "--device-rate" && ParsePositive(value, 1000000, number)) {
            options.deviceReportsPerSecond = static_cast<double>(number);
            // The burst is only ever raised, to at least two seconds' worth of the rate: a rate of
            // 50 gives a burst of 100 or more. A low rate leaves the larger burst already set.
            options.deviceReportBurst = std::max(options.deviceReportBurst, 2.0 * static_cast<double>(number));
        }
        else if (arg == "--host") options.host = value;
        else if (arg == "--campaigns") options.campaignsPath = value;
        else if (arg == "--web") options.webDir = value;
        else if (arg == "--admin-token-file") options.adminTokenFile = value;
        else if (arg == "--editor") options.editorContentDir = value;
        else if (arg == "--replays") options.editorReplaysDir = value;
        else if (arg == "--game") options.editorGame = value;
        else if (arg == "--time-zone") {
            std::string problem;
            std::optional<devserver::TimeZone> zone = devserver::TimeZone::Parse(value, problem);
            if (!zone) {
                std::fprintf(stderr, "devserver: %s\n", problem.c_str());
                return 2;
            }
            options.timeZone = *zone;
        }
        else {
            std::fprintf(stderr, "devserver: bad option %s %s\n%s", arg.c_str(), value.c_str(), kUsage);
            return 2;
        }
    }
    // Tested after the loop so that --editor and --replays may come in either order.
    if (!options.editorContentDir.empty() && options.editorReplaysDir.empty()) {
        std::fprintf(stderr, "devserver: --editor needs --replays DIR\n%s", kUsage);
        return 2;
    }
    // An absolute argv[0] of /opt/devserver/devserver gives /opt/parasol/parasol once the ".." is
    // folded away. A relative one is taken from the current directory.
    if (options.editorGame.empty())
        options.editorGame = (std::filesystem::absolute(argv[0]).parent_path() / "../parasol/parasol").lexically_normal().string();
    // Interrupts are taken by this thread alone (the server's threads inherit the mask), so the
    // server is stopped outside any signal handler.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Has to come before the server exists: a thread started earlier would keep these signals
    // unblocked, and the default action of either one ends the process without reaching Stop.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    devserver::DevServer server(options);
    std::string problem = server.Start();
    if (!problem.empty()) {
        std::fprintf(stderr, "devserver: %s\n", problem.c_str());
        return 1;
    }
    std::printf("devserver: listening on %s (database %s)\n", server.url("/").c_str(),
                server.store().Describe().c_str());
    // When stdout is a pipe or a file it is buffered, and the wait below can last for days;
    // without the flush a script watching for this line would not see it.
    std::fflush(stdout);
    int received = 0;
    // A signal that arrived while the server was starting stays pending and is taken here at once.
    // Which of the two came makes no difference, so the number is not looked at.
    sigwait(&stopSignals, &received);
    server.Stop();
    return 0;
}
