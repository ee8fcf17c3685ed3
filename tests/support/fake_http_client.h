#pragma once

#include "platform/kinds/http.h"
#include "platform/core/main_thread_queue.h"

#include <functional>
#include <string>
#include <vector>

namespace orvane {

// An HTTP client for unit tests of components that only need an answer, not a network: every
// request is answered on the next drain of the main-thread queue by `answer` (a network error by
// default). Integration tests use the real client against the local content service instead.
class FakeHttpClient final : public HttpClient {
public:
    explicit FakeHttpClient(MainThreadQueue& queue)
        : _Queue(queue)
    {
    }

    std::function<HttpResponse(const HttpRequest&)> answer = [](const HttpRequest&) {
        HttpResponse response;
        response.isNetworkError = true;
        response.error = "Couldn't connect to server";
        return response;
    };
    std::vector<HttpRequest> requests;

    void Send(HttpRequest request, Completion onDone) override
    {
        requests.push_back(request);
        auto response = _Enabled ? answer(request) : HttpResponse { true, false, "Network is unreachable (network switched off)", 0, {}, {}, false };
        _Queue.Post([onDone = std::move(onDone), response = std::move(response)]() mutable { onDone(std::move(response)); });
    }
    void SetNetworkEnabled(bool enabled) override { _Enabled = enabled; }
    bool IsNetworkEnabled() const override { return _Enabled; }

private:
    MainThreadQueue& _Queue;
    bool _Enabled = true;
};

}
