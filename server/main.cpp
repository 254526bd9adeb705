// velmora-dataserver: the demo data service. It answers the client's login and feed requests with invented
// lines over the shipped bookmakers, and serves a small page per bookmaker, all on this computer.

#include "server/bookmakers.h"
#include "server/demolines.h"
#include "server/pages.h"
#include "server/query.h"

#include <httplib.h>

#include <atomic>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <pthread.h>
#include <string>
#include <string_view>
#include <thread>
#include <unistd.h>

namespace {

// An installed service reads the seed script installed beside it (relative to its own folder); in the build tree,
// the sources' one.
std::string defaultDataFile()
{
    char self[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (length > 0) {
        std::string path(self, static_cast<std::size_t>(length));
        path = path.substr(0, path.rfind('/') + 1) + VELMORA_INSTALLED_SEED_FILE;
        if (::access(path.c_str(), R_OK) == 0)
            return path;
    }
    return VELMORA_SEED_FILE;
}

struct Options
{
    std::string bind = "127.0.0.1";
    int port = 8765;
    std::string user = "demo";
    std::string password = "velmora-demo";
    std::uint64_t seed = 0;
    int sliceSeconds = dataserver::SliceSeconds;
    std::string data = defaultDataFile();
};

constexpr char Usage[] = R"(Usage: velmora-dataserver [options]
  --port N         TCP port (default 8765; 0 picks a free one, shown in the start line)
  --bind ADDRESS   address to listen on (default 127.0.0.1, this computer only)
  --user NAME      the demo member's user name (default "demo")
  --password TEXT  the demo member's password (default "velmora-demo")
  --seed N         varies the invented lines (default 0)
  --pace SECONDS   how often the lines change, 1 to 3600 (default 60)
  --data FILE      the seed script with the provider rows (default: the installed seed.sql, or the source tree's)
  --help           this text
)";

bool parseNumber(const std::string &text, std::uint64_t max, std::uint64_t &out)
{
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 19)
        return false;
    out = std::stoull(text);
    return out <= max;
}

// Returns the exit code to end with, or -1 to go on.
int parseOptions(int argc, char **argv, Options &options)
{
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::cout << Usage;
            return 0;
        }
        std::string value;
        const auto equals = arg.find('=');
        if (equals != std::string::npos) {
            value = arg.substr(equals + 1);
            arg.resize(equals);
        } else if (i + 1 < argc) {
            value = argv[++i];
        } else {
            std::cerr << "velmora-dataserver: " << arg << " needs a value\n" << Usage;
            return 2;
        }
        std::uint64_t number = 0;
        if (arg == "--port" && parseNumber(value, 65535, number)) {
            options.port = static_cast<int>(number);
        } else if (arg == "--seed" && parseNumber(value, UINT64_MAX, number)) {
            options.seed = number;
        } else if (arg == "--pace" && parseNumber(value, 3600, number) && number >= 1) {
            options.sliceSeconds = static_cast<int>(number);
        } else if (arg == "--bind" && !value.empty()) {
            options.bind = value;
        } else if (arg == "--user" && !value.empty()) {
            options.user = value;
        } else if (arg == "--password") {
            options.password = value;
        } else if (arg == "--data" && !value.empty()) {
            options.data = value;
        } else {
            std::cerr << "velmora-dataserver: bad option " << arg << " " << value << "\n" << Usage;
            return 2;
        }
    }
    return -1;
}

bool isLoopback(const std::string &address)
{
    return address == "localhost" || address == "::1" || address.rfind("127.", 0) == 0;
}

// Compares without stopping at the first difference, so the answer time does not tell how much matched.
bool sameSecret(std::string_view given, std::string_view expected)
{
    if (given.size() != expected.size())
        return false;
    unsigned difference = 0;
    for (std::size_t i = 0; i < given.size(); ++i)
        difference |= static_cast<unsigned char>(given[i]) ^ static_cast<unsigned char>(expected[i]);
    return difference == 0;
}

constexpr char PlainText[] = "text/plain; charset=utf-8";
constexpr char Html[] = "text/html; charset=utf-8";

void addRoutes(httplib::Server &server, const Options &options, const std::vector<dataserver::Bookmaker> &bookmakers)
{
    server.Get("/login.php", [&options](const httplib::Request &request, httplib::Response &response) {
        const auto user = dataserver::queryValue(request.target, "username");
        const auto password = dataserver::queryValue(request.target, "password");
        const bool member = user && password && *user == options.user && sameSecret(*password, options.password);
        response.set_header("Cache-Control", "no-store");
        response.set_content(member ? "Success!" : "Fail!", PlainText);
    });

    // Only the demo member gets lines; anybody else is refused outright rather than shown an empty list, so a
    // misconfigured client shows its connection failure instead of a quiet, empty grid.
    server.Get("/getdata.php", [&options, &bookmakers](const httplib::Request &request, httplib::Response &response) {
        response.set_header("Cache-Control", "no-store");
        if (dataserver::queryValue(request.target, "username") != options.user) {
            response.status = 403;
            response.set_content("Unknown member\n", PlainText);
            return;
        }
        const auto slice = dataserver::sliceAt(std::time(nullptr), options.sliceSeconds);
        response.set_content(dataserver::feedBody(dataserver::linesAt(bookmakers, options.seed, slice)), PlainText);
    });

    server.Get(
        R"(/book/([^/]+)/?)", [&options, &bookmakers](const httplib::Request &request, httplib::Response &response) {
            const dataserver::Bookmaker *bookmaker = dataserver::findBySlug(bookmakers, request.matches[1].str());
            if (bookmaker == nullptr) {
                response.status = 404;
                response.set_content(dataserver::notFoundPage(request.path), Html);
                return;
            }
            const auto slice = dataserver::sliceAt(std::time(nullptr), options.sliceSeconds);
            response.set_content(dataserver::bookPage(*bookmaker, dataserver::linesAt(bookmakers, options.seed, slice)),
                                 Html);
        });

    server.Get("/", [&bookmakers](const httplib::Request &, httplib::Response &response) {
        response.set_content(dataserver::indexPage(bookmakers), Html);
    });
}

// Stop requests are taken by sigwait in serveUntilStopped; blocked before any thread starts so that none of the
// server's threads is interrupted by them.
sigset_t blockStopSignals()
{
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    return stopSignals;
}

// The port asked for, or any free one for port 0; says why and returns 0 when none can be had.
int bindPort(httplib::Server &server, const Options &options)
{
    int port = options.port;
    if (port == 0)
        port = server.bind_to_any_port(options.bind);
    else if (!server.bind_to_port(options.bind, port))
        port = -1;
    if (port <= 0) {
        std::cerr << "velmora-dataserver: cannot listen on " << options.bind << " port " << options.port
                  << ": the port is taken by another program, or the address is not one of this computer's\n";
        return 0;
    }
    if (!isLoopback(options.bind))
        std::cerr << "velmora-dataserver: note: listening on " << options.bind << ", reachable from other computers\n";
    return port;
}

// Serves until SIGINT or SIGTERM arrives; the exit code is 1 when the server ended on its own.
int serveUntilStopped(httplib::Server &server, const sigset_t &stopSignals)
{
    std::atomic<bool> stopping = false;
    std::atomic<bool> failed = false;
    std::thread listener([&server, &stopping, &failed] {
        server.listen_after_bind();
        if (!stopping) {
            failed = true;
            kill(getpid(), SIGTERM); // the server ended on its own: wake the main thread to exit
        }
    });

    int signal = 0;
    sigwait(&stopSignals, &signal);
    stopping = true;
    server.stop();
    listener.join();
    return failed ? 1 : 0;
}

} // namespace

int main(int argc, char **argv)
{
    Options options;
    if (const int exitCode = parseOptions(argc, argv, options); exitCode >= 0)
        return exitCode;

    std::vector<dataserver::Bookmaker> bookmakers;
    try {
        bookmakers = dataserver::loadBookmakers(options.data);
    } catch (const std::exception &error) {
        std::cerr << "velmora-dataserver: " << error.what() << '\n';
        return 1;
    }

    const sigset_t stopSignals = blockStopSignals();
    // A client that hangs up while an answer is being written must not end the service.
    std::signal(SIGPIPE, SIG_IGN);

    httplib::Server server;
    // The library's default shares the port (SO_REUSEPORT), which would let a second copy start beside a running
    // one and split the requests with it; only reuse what a stopped copy left behind.
    server.set_socket_options([](socket_t sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    addRoutes(server, options, bookmakers);

    const int port = bindPort(server, options);
    if (port == 0)
        return 1;
    const std::string host = options.bind.find(':') != std::string::npos ? "[" + options.bind + "]" : options.bind;
    std::cout << "velmora-dataserver: serving http://" << host << ':' << port << "/ with " << bookmakers.size()
              << " bookmakers; demo member \"" << options.user << "\"" << std::endl;
    return serveUntilStopped(server, stopSignals);
}
