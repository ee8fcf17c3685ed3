#include "platform/backends/ga4/ga4_session.h"

#include <algorithm>

namespace orvane {

Ga4Session::Stamp Ga4Session::Touch(std::chrono::system_clock::time_point now)
{
    using namespace std::chrono;
    // A clock set back counts as a break too: the old session cannot go on before it started.
    const bool expired = !_Started || now < _LastEvent || now - _LastEvent >= Timeout();
    std::int64_t engagement = 1;
    if (expired) {
        std::int64_t startSeconds = duration_cast<seconds>(now.time_since_epoch()).count();
        // Two sessions never share an id, even when the second starts within the first one's second.
        _SessionId = _Started ? std::max(startSeconds, _SessionId + 1) : startSeconds;
        _Started = true;
    } else {
        engagement = std::max<std::int64_t>(1, duration_cast<milliseconds>(now - _LastEvent).count());
    }
    _LastEvent = now;
    return { _SessionId, engagement };
}

}
