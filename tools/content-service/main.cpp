// orvane-content-service: the local content service as a command, for people and scripts.
#include "tools/content-service/content_service.h"
#include "tools/content-service/synthetic_space.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace orvane {
namespace {

// Printed to stdout for --help and to stderr after usage errors. The option and fault names are
// repeated as literals in Run and ParseFault, so a change here needs one there.
constexpr const char* USAGE = R"(Usage: orvane-content-service [options]
  --space DIR          serve the space folder DIR (format: tools/content-service/README.md)
  --synthetic N        serve a synthetic gallery of N items instead
  --port N             listen on 127.0.0.1:N (0, the default, picks a free port)
  --data-dir DIR       append collected analytics events to DIR/collect.jsonl
  --print-ca FILE      write the service's CA certificate (PEM) to FILE, for tls.ca_file
  --fault ROUTE=FAULT   inject a fault; ROUTE is entries:<type>, entries, assets, probe, collect or *;
                       FAULT is comma-separated: status:N delay:MS truncated notjson empty sized:BYTES
                       replaced:TEXT reset endless times:K   (e.g. --fault probe=reset,times:3)
  --log                print one line per request
)";

// Applies the items from left to right to a single Fault, so the last item that sets a body wins,
// while delay and times combine with any body. "status:500,replaced:x" gives a Replaced body with
// status 500, but the reverse order gives a ServiceError. `error` must be empty on entry, since it
// is what marks an item as bad.
std::optional<Fault> ParseFault(const std::string& text, std::string& error)
{
    Fault fault;
    std::stringstream items(text);
    std::string item;
    // Commas split before anything else, so the text of `replaced` cannot contain one.
    while (std::getline(items, item, ',')) {
        // Only the first colon separates key and value; later ones stay in the value, as JSON text
        // needs.
        const auto colon = item.find(':');
        const std::string key = item.substr(0, colon);
        const std::string value = colon == std::string::npos ? std::string {} : item.substr(colon + 1);
        // Reports through `error` and still returns a number, which is harmless because the check
        // after the branches discards the fault. The end test turns down "5x", and an empty or
        // negative value fails too.
        auto number = [&]() -> long long {
            char* end = nullptr;
            const long long parsed = std::strtoll(value.c_str(), &end, 10);
            if (value.empty() || *end != '\0' || parsed < 0)
                error = "'" + item + "' needs a non-negative number";
            return parsed;
        };
        if (key == "status") {
            fault.body = FaultBody::ServiceError;
            fault.status = static_cast<int>(number());
        } else if (key == "delay") {
            fault.delay = std::chrono::milliseconds(number());
        } else if (key == "times") {
            fault.times = static_cast<int>(number());
        } else if (key == "sized") {
            fault.body = FaultBody::Sized;
            fault.bytes = static_cast<std::size_t>(number());
        } else if (key == "replaced") {
            fault.body = FaultBody::Replaced;
            fault.text = value;
        } else if (key == "truncated") {
            fault.body = FaultBody::Truncated;
        } else if (key == "notjson") {
            fault.body = FaultBody::NotJson;
        } else if (key == "empty") {
            fault.body = FaultBody::Empty;
        } else if (key == "reset") {
            fault.body = FaultBody::Reset;
        } else if (key == "endless") {
            fault.body = FaultBody::Endless;
        } else {
            error = "unknown fault '" + item + "'";
        }
        if (!error.empty())
            return std::nullopt;
    }
    return fault;
}

// Returns 0 after --help or a normal stop, 2 for a bad command line, and 1 when the space cannot
// be loaded, the service cannot start or the certificate cannot be written.
int Run(int argc, char** argv)
{
    std::string spaceDir;
    int synthetic = -1;
    ContentServiceOptions options;
    std::string caOut;
    std::vector<std::pair<std::string, Fault>> faults;
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        const bool hasValue = i + 1 < argc;
        // Moves `i` on to the value it returns, so a branch must call it exactly once.
        auto value = [&]() -> std::string { return hasValue ? argv[++i] : std::string {}; };
        if (flag == "--help" || flag == "-h") {
            std::cout << USAGE;
            return 0;
        } else if (flag == "--log") {
            options.logRequests = true;
        } else if (!hasValue) {
            std::cerr << "orvane-content-service: " << flag << " needs a value\n" << USAGE;
            return 2;
        } else if (flag == "--space") {
            spaceDir = value();
        } else if (flag == "--synthetic") {
            synthetic = std::atoi(value().c_str());
        } else if (flag == "--port") {
            options.port = std::atoi(value().c_str());
        } else if (flag == "--data-dir") {
            options.dataDir = value();
        } else if (flag == "--print-ca") {
            caOut = value();
        } else if (flag == "--fault") {
            const std::string text = value();
            // Split at the first equals sign, so the fault's text may contain more of them.
            // "probe=reset,times:3" gives the route "probe" and a Reset fault for three requests.
            const auto equals = text.find('=');
            std::string error = equals == std::string::npos ? "expected ROUTE=FAULT" : "";
            std::optional<Fault> fault = error.empty() ? ParseFault(text.substr(equals + 1), error) : std::nullopt;
            if (!fault) {
                std::cerr << "orvane-content-service: --fault " << text << ": " << error << "\n";
                return 2;
            }
            faults.emplace_back(text.substr(0, equals), *fault);
        } else {
            std::cerr << "orvane-content-service: unknown option " << flag << "\n" << USAGE;
            return 2;
        }
    }
    // Both sides are equal when neither source or both were given. A negative count reads as not
    // given, while --synthetic 0 is accepted.
    if (spaceDir.empty() == (synthetic < 0)) {
        std::cerr << "orvane-content-service: give either --space DIR or --synthetic N\n" << USAGE;
        return 2;
    }
    std::optional<ContentSpace> space;
    if (!spaceDir.empty()) {
        std::string error;
        space = ContentSpace::Load(spaceDir, error);
        if (!space) {
            std::cerr << "orvane-content-service: " << error << "\n";
            return 1;
        }
    } else {
        space = SyntheticSpace::Gallery(synthetic);
    }

    // Signals are taken synchronously below; block them before any server thread starts.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Threads inherit the mask of the thread that creates them. Without the block, a signal could
    // end the process by its default action before Stop runs, and sigwait needs its signals
    // blocked.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    ContentService service(std::move(*space), options);
    // Set before Start, so that even the first request meets them.
    for (auto& [route, fault] : faults)
        service.SetFault(route, fault);
    if (service.Start() == 0) {
        std::cerr << "orvane-content-service: cannot start\n";
        return 1;
    }
    // Written and closed before the address is printed, so a script that waits for that output
    // finds the file in place.
    if (!caOut.empty()) {
        std::ofstream file(caOut, std::ios::binary);
        file << service.CaPem();
        if (!file) {
            std::cerr << "orvane-content-service: cannot write " << caOut << "\n";
            return 1;
        }
    }
    // The base address has the first line to itself, easy for a script to read. The flush matters
    // because the process then blocks, and piped output would otherwise stay in the buffer.
    std::cout << service.BaseUrl() << "\n"
              << "space " << service.Space().SpaceId << ", " << service.Space().Entries.size() << " entries, "
              << service.Space().Assets.size() << " assets; probe " << service.ProbeUrl() << "; collect "
              << service.EndpointUrl() << "\n"
              << std::flush;
    int received = 0;
    // The main thread sleeps here until SIGINT or SIGTERM arrives; both lead to the same orderly
    // stop.
    sigwait(&stopSignals, &received);
    service.Stop();
    return 0;
}

}
}

int main(int argc, char** argv) { return orvane::Run(argc, argv); }
