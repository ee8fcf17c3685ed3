/*
 * Parses JSON text with simdjson's on-demand parser, which indexes the text first and reads values
 * only when asked, so bad text can surface in Parse, in Root or later. Parse works on a padded
 * copy, ParseInPlace on the caller's own string where it has room. State ties the document to an
 * Engine borrowed from a per-thread pool and gives it back on destruction. Call Root to start
 * reading, Finish afterwards to check the end, and Rewind before reading again.
 */
#include "platform/json/ondemand_access.h"

#include <cstring>

namespace orvane {

namespace {

// A parser and its padded copy of the text. Both keep their capacity from one document to the
// next, so reading the same manifest again allocates nothing; idle engines wait per thread.
struct Engine {
    ondemand::parser parser;
    std::string buffer;
};

// Engines that grew for a very large text are let go instead of kept.
constexpr std::size_t MAX_KEPT_CAPACITY = 16 * 1024 * 1024;
constexpr std::size_t MAX_KEPT_ENGINES = 4;

std::vector<std::unique_ptr<Engine>>& IdleEngines()
{
    // Thread-local, so taking and returning need no lock; an engine goes back to the pool of the
    // thread that destroys the document, whichever thread parsed it.
    thread_local std::vector<std::unique_ptr<Engine>> idle;
    return idle;
}

std::unique_ptr<Engine> TakeEngine()
{
    auto& idle = IdleEngines();
    if (idle.empty())
        return std::make_unique<Engine>();
    auto engine = std::move(idle.back());
    idle.pop_back();
    return engine;
}

void ReturnEngine(std::unique_ptr<Engine> engine)
{
    auto& idle = IdleEngines();
    if (engine->buffer.capacity() <= MAX_KEPT_CAPACITY && idle.size() < MAX_KEPT_ENGINES)
        idle.push_back(std::move(engine));
}

// Tells "42" (JSON, but not a container) from "not json", which starts like null.
bool IsValidScalar(ondemand::document& document, ondemand::json_type type)
{
    bool flag = false;
    double number = 0;
    std::string_view text;
    switch (type) {
    case ondemand::json_type::null:
        return !document.is_null().get(flag) && flag;
    case ondemand::json_type::boolean:
        return !document.get_bool().get(flag);
    case ondemand::json_type::number:
        return !document.get_double().get(number);
    case ondemand::json_type::string:
        return !document.get_string().get(text);
    default:
        return false;
    }
}

}

struct JsonDocument::State {
    std::unique_ptr<Engine> engine;
    std::string_view text;
    ondemand::document document;

    ~State()
    {
        if (engine)
            ReturnEngine(std::move(engine));
    }
};

JsonDocument::JsonDocument(std::unique_ptr<State> state)
    : _State(std::move(state))
{
}

// Deleting State needs its full definition, so these are defaulted here, below it. A moved-from
// document has no State: assign to it or destroy it, nothing else.
JsonDocument::JsonDocument(JsonDocument&& other) noexcept = default;
JsonDocument& JsonDocument::operator=(JsonDocument&& other) noexcept = default;
JsonDocument::~JsonDocument() = default;

namespace {

JsonResult<JsonDocument> NotJson(simdjson::error_code error)
{
    auto failure = FailureOf(error);
    failure.Error = JsonError::Malformed;
    failure.Detail = "not JSON: " + failure.Detail;
    return failure;
}

}

JsonResult<JsonDocument> JsonDocument::Parse(std::string_view text)
{
    auto state = std::make_unique<State>();
    state->engine = TakeEngine();
    auto& buffer = state->engine->buffer;
    // simdjson reads up to SIMDJSON_PADDING bytes past the end of the text.
    if (buffer.size() < text.size() + simdjson::SIMDJSON_PADDING)
        buffer.resize(text.size() + simdjson::SIMDJSON_PADDING);
    if (!text.empty())
        std::memcpy(buffer.data(), text.data(), text.size());
    // The buffer never shrinks, so bytes of a longer earlier text may follow this one; the exact
    // length, here and in iterate, keeps them out.
    state->text = std::string_view(buffer.data(), text.size());
    if (auto error = state->engine->parser.iterate(buffer.data(), text.size(), buffer.size()).get(state->document))
        return NotJson(error);
    return JsonDocument(std::move(state));
}

JsonResult<JsonDocument> JsonDocument::ParseInPlace(const std::string& text)
{
    if (text.capacity() - text.size() < simdjson::SIMDJSON_PADDING)
        return Parse(text);
    auto state = std::make_unique<State>();
    state->engine = TakeEngine();
    // No copy is made: the caller's string must outlive the document and stay unchanged, as the
    // text and values point into it.
    state->text = text;
    if (auto error = state->engine->parser.iterate(text.data(), text.size(), text.capacity()).get(state->document))
        return NotJson(error);
    return JsonDocument(std::move(state));
}

JsonResult<JsonValue> JsonDocument::Root()
{
    ondemand::json_type type;
    if (auto error = _State->document.type().get(type))
        return JsonFailure { JsonError::Malformed, {}, std::string("not JSON: ") + simdjson::error_message(error) };
    if (type != ondemand::json_type::object && type != ondemand::json_type::array) {
        // A top-level 42 passes and is reported as WrongType; "nope" fails and is reported as
        // Malformed.
        if (!IsValidScalar(_State->document, type))
            return JsonFailure { JsonError::Malformed, {}, "not JSON" };
        return JsonFailure { JsonError::WrongType, {},
            "expected an object or an array at the top, found " + std::string(JsonKindName(json_detail::KindOf(type))) };
    }
    // The value reads through the document inside State, which sits on the heap, so moving the
    // JsonDocument leaves the value usable.
    ondemand::value value;
    if (auto error = _State->document.get_value().get(value))
        return FailureOf(error);
    return JsonValue(value);
}

JsonStatus JsonDocument::Finish()
{
    // raw_json skips whatever is left of the root. After that current_location succeeds only if a
    // token remains, so success is the failure case: in "{} x" it finds the x.
    std::string_view ignored;
    if (auto error = _State->document.raw_json().get(ignored)) {
        auto failure = FailureOf(error);
        failure.Error = JsonError::Malformed;
        return failure;
    }
    const char* location = nullptr;
    if (!_State->document.current_location().get(location))
        return JsonFailure { JsonError::Malformed, {}, "text follows the end of the document" };
    return {};
}

void JsonDocument::Rewind()
{
    // On-demand reading runs forward only; values and strings taken before this call must not be
    // used after it.
    _State->document.rewind();
}

std::string_view JsonDocument::Text() const
{
    return _State->text;
}

}
