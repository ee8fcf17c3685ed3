// How long the demo content service takes from nothing to a served first entries page, by phase:
// reading the demo folder, making the service (its certificate), starting it, and the first
// entries answer over TLS. Medians of N rounds (default 21), each in a fresh service.
//
//     build/release/bench/startup/demo_service_start [DEMO_FOLDER] [ROUNDS]

#include "platform/backends/curl/curl_http_client.h"
#include "platform/core/main_thread_queue.h"
#include "tools/content-service/content_service.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <string>
#include <vector>

using namespace orvane;
using Clock = std::chrono::steady_clock;

namespace {

double Ms(Clock::time_point from, Clock::time_point to) { return std::chrono::duration<double, std::milli>(to - from).count(); }

// Takes its own copy, so the caller's list keeps the order of the rounds. An even count gives the
// upper of the two middle values: 21 rounds pick index 10, the eleventh smallest, and 4 rounds
// pick index 2. With no rounds the answer is 0.
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

}

int main(int argc, char** argv)
{
    const std::string folder = argc > 1 ? argv[1] : "demo";
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 21;
    std::vector<double> load, make, start, answer, again, total;
    for (int round = 0; round < rounds; ++round) {
        const auto t0 = Clock::now();
        std::string error;
        auto space = ContentSpace::Load(folder, error);
        if (!space) {
            std::fprintf(stderr, "demo_service_start: %s\n", error.c_str());
            return 1;
        }
        const auto t1 = Clock::now();
        // The loaded space is moved into the service, so from here on it is read through
        // service.Space().
        ContentService service(std::move(*space));
        const auto t2 = Clock::now();
        if (service.Start() == 0)
            return 1;
        const auto t3 = Clock::now();
        // The queue and client are made after t3, so their setup counts towards the first answer.
        // The queue is declared first and so outlives the client that refers to it.
        MainThreadQueue queue;
        CurlHttpOptions options;
        options.caPem = service.CaPem();
        CurlHttpClient client(queue, options);
        HttpRequest request;
        request.url = service.EntriesUrl("about") + "&access_token=" + service.Space().AccessToken;
        // Sends the request and works the queue on this thread until the response callback has
        // run. The callback holds a reference to the local promise, so the lambda must not return
        // before the promise is set.
        auto fetch = [&] {
            std::promise<int> status;
            client.Send(request, [&status](HttpResponse response) { status.set_value(response.status); });
            auto done = status.get_future();
            // A zero wait merely polls the future; the waiting is done on the queue, because
            // blocking on the future would keep Drain from being reached.
            while (done.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) {
                queue.WaitForWork(std::chrono::milliseconds(100));
                queue.Drain();
            }
            return done.get();
        };
        const bool firstOk = fetch() == 200;
        const auto t4 = Clock::now();
        const bool againOk = fetch() == 200;
        const auto t5 = Clock::now();
        // Checked after t5, so no error printing falls inside a timed phase, and a failed answer's
        // time never reaches the medians.
        if (!firstOk || !againOk) {
            std::fprintf(stderr, "demo_service_start: an entries answer was not 200\n");
            return 1;
        }
        again.push_back(Ms(t4, t5));
        if (round == 0)
            std::printf("First round: read the folder %.2f ms, make the service %.2f ms, start %.2f ms, first entries answer %.2f ms, "
                        "the same again on its connection %.2f ms\n", Ms(t0, t1), Ms(t1, t2), Ms(t2, t3), Ms(t3, t4), Ms(t4, t5));
        load.push_back(Ms(t0, t1));
        make.push_back(Ms(t1, t2));
        start.push_back(Ms(t2, t3));
        answer.push_back(Ms(t3, t4));
        // The total ends at t4: the repeated request is left out of it.
        total.push_back(Ms(t0, t4));
    }
    std::printf("Medians of %d rounds: read the folder %.2f ms, make the service %.2f ms, start %.2f ms, "
                "first entries answer (a new client: its CA store, TLS) %.2f ms, the same again on its connection %.2f ms; "
                "in all %.2f ms\n",
        rounds, Median(load), Median(make), Median(start), Median(answer), Median(again), Median(total));
    return 0;
}
