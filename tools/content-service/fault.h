#pragma once

#include <chrono>
#include <cstddef>
#include <string>

namespace orvane {

// What a faulty answer carries in place of the route's normal one.
enum class FaultBody {
    Normal,       // the normal answer, only late (a pure delay)
    ServiceError, // `status` with the service's own error body ({"sys":{"type":"Error","id":...},...})
    Truncated,    // the normal answer's headers and Content-Length, then half its body and a closed connection
    NotJson,      // status 200 with a body that is not JSON
    Empty,        // status 200 with an empty body
    Sized,        // status 200 with a JSON body of exactly `bytes` bytes ({"pad":"xxx..."})
    Replaced,     // `status` (200 when 0) with `body` as it is (wrong-shape JSON, anything)
    Redirect,     // `status` (302 when 0) with `text` as its Location and no body
    Reset,        // the connection is closed without any answer
    Endless,      // status 200 and a body without a length (chunked) that never ends
};

// A fault for one route. Build with the factories and chain the modifiers:
//   Fault::Status(503).Times(2)    Fault::Delay(500ms)    Fault::Reset().After(100ms)
struct Fault {
    FaultBody body = FaultBody::Normal;
    int status = 0;
    std::chrono::milliseconds delay { 0 };
    std::size_t bytes = 0;
    std::string text;
    // X-Contentful-RateLimit-Reset of a 429 answer, in seconds.
    int resetSeconds = 1;
    // Applies to the next `times` requests of the route, then is gone; 0 keeps it until cleared.
    int times = 0;

    static Fault Status(int status) { return Make(FaultBody::ServiceError, status); }
    static Fault Delay(std::chrono::milliseconds delay) { return Fault {}.After(delay); }
    static Fault Truncated() { return Make(FaultBody::Truncated); }
    static Fault NotJson() { return Make(FaultBody::NotJson); }
    static Fault Empty() { return Make(FaultBody::Empty); }
    static Fault Sized(std::size_t bytes)
    {
        Fault fault = Make(FaultBody::Sized);
        fault.bytes = bytes;
        return fault;
    }
    static Fault Replaced(std::string text, int status = 200)
    {
        Fault fault = Make(FaultBody::Replaced, status);
        fault.text = std::move(text);
        return fault;
    }
    static Fault Redirect(std::string location, int status = 302)
    {
        Fault fault = Make(FaultBody::Redirect, status);
        fault.text = std::move(location);
        return fault;
    }
    static Fault Reset() { return Make(FaultBody::Reset); }
    static Fault Endless() { return Make(FaultBody::Endless); }

    Fault After(std::chrono::milliseconds wait) const
    {
        Fault fault = *this;
        fault.delay = wait;
        return fault;
    }
    Fault Times(int count) const
    {
        Fault fault = *this;
        fault.times = count;
        return fault;
    }

private:
    static Fault Make(FaultBody body, int status = 0)
    {
        Fault fault;
        fault.body = body;
        fault.status = status;
        return fault;
    }
};

}
