#include "platform/core/json/ondemand_access.h"

#include <cstdint>
#include <cstring>
#include <optional>

namespace orvane {

namespace {

// A parser and its padded copy of the text. Both keep their capacity from one document to the
// next, so reading the same manifest again allocates nothing; idle engines wait per thread.
struct Engine {
    ondemand::parser parser;
    std::string buffer;
    // The containers open during the check of the structure.
    std::vector<char> open;
};

// Engines that grew for a very large text are let go instead of kept.
constexpr std::size_t MAX_KEPT_CAPACITY = 16 * 1024 * 1024;
constexpr std::size_t MAX_KEPT_ENGINES = 4;

std::vector<std::unique_ptr<Engine>>& IdleEngines()
{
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

// The structural characters stage 1 found, as offsets into the text, where the document's walk
// starts. simdjson's iterator is a protected member of its document: a derived class may name it.
struct DocumentAccess : ondemand::document {
    static const std::uint32_t* FirstToken(ondemand::document& document)
    {
        return (document.*(&DocumentAccess::iter)).position();
    }
};

struct Broken {
    std::size_t offset;
    bool afterEnd;
};

// The first character of a string, number or literal.
bool IsScalarStart(char c)
{
    return c == '"' || (c >= '0' && c <= '9') || c == '-' || c == 't' || c == 'f' || c == 'n';
}

// Checks the document's skeleton once, before any of it is read: brackets that match, a string and
// a colon before every member's value, commas between elements and members, one value at the top.
// The on-demand walk skips what it is not asked for by counting brackets only, and on a broken
// skeleton it silently loses its place (a lookup then runs past the end of its object and trips
// simdjson's own assumptions). Scalars are not checked here: each is one token, so a broken one
// cannot move the walk, and it fails when read. Answers the offset of the first misplaced token.
std::optional<Broken> FindBrokenStructure(std::string_view text, const std::uint32_t* token, std::vector<char>& open)
{
    // Written as the grammar's own steps rather than one state switch: each step has branches of
    // its own, which the processor learns from the text's regular shape (a manifest has some
    // 250 000 tokens, and a mispredicted branch per token would cost as much as the read).
    open.clear();
    const auto size = static_cast<std::uint32_t>(text.size());
    // Stage 1 ends the offsets with the text's length, which no token can have; past the end the
    // character is 0, which fits no step.
    auto at = [&] { return *token < size ? text[*token] : '\0'; };
    auto broken = [&] { return Broken { *token < size ? *token : text.size(), false }; };
    char c = 0;
value:
    c = at();
    if (c == '{') {
        ++token;
        if (at() == '}') {
            ++token;
            goto afterValue;
        }
        open.push_back('}');
        goto member;
    }
    if (c == '[') {
        ++token;
        if (at() == ']') {
            ++token;
            goto afterValue;
        }
        open.push_back(']');
        goto value;
    }
    if (!IsScalarStart(c))
        return broken();
    ++token;
    goto afterValue;
member:
    if (at() != '"')
        return broken();
    ++token;
    if (at() != ':')
        return broken();
    ++token;
    // Most members hold a string or a number, most often followed by another member.
    if (IsScalarStart(at())) {
        ++token;
        if (at() == ',') {
            ++token;
            goto member;
        }
        goto afterValue;
    }
    goto value;
afterValue:
    if (open.empty()) {
        if (*token < size)
            return Broken { *token, true };
        return std::nullopt;
    }
    c = at();
    if (c == ',') {
        ++token;
        if (open.back() == '}')
            goto member;
        goto value;
    }
    if (c != open.back())
        return broken();
    open.pop_back();
    ++token;
    goto afterValue;
}

JsonResult<bool> CheckStructure(std::string_view text, ondemand::document& document, std::vector<char>& open)
{
    auto broken = FindBrokenStructure(text, DocumentAccess::FirstToken(document), open);
    if (!broken)
        return true;
    if (broken->afterEnd)
        return JsonFailure { JsonError::Malformed, {}, "text follows the end of the document" };
    if (broken->offset >= text.size())
        return JsonFailure { JsonError::Malformed, {}, "not JSON: cut short" };
    return JsonFailure { JsonError::Malformed, {},
        "not JSON: misplaced '" + std::string(1, text[broken->offset]) + "' at offset " + std::to_string(broken->offset) };
}

}

struct JsonDocument::State {
    std::unique_ptr<Engine> engine;
    std::string_view text;
    ondemand::document document;
    // Set by the first failure that means the text is malformed (see JsonValue::_Usable); simdjson
    // is not called for this document again.
    bool spoilt = false;
    // The top-level value once handed out, through which the iterator's own error state is seen.
    std::optional<ondemand::value> root;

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
    state->text = std::string_view(buffer.data(), text.size());
    if (auto error = state->engine->parser.iterate(buffer.data(), text.size(), buffer.size()).get(state->document))
        return NotJson(error);
    if (auto checked = CheckStructure(state->text, state->document, state->engine->open); !checked)
        return std::move(checked).Failure();
    return JsonDocument(std::move(state));
}

JsonResult<JsonDocument> JsonDocument::ParseInPlace(const std::string& text)
{
    if (text.capacity() - text.size() < simdjson::SIMDJSON_PADDING)
        return Parse(text);
    auto state = std::make_unique<State>();
    state->engine = TakeEngine();
    state->text = text;
    if (auto error = state->engine->parser.iterate(text.data(), text.size(), text.capacity()).get(state->document))
        return NotJson(error);
    if (auto checked = CheckStructure(state->text, state->document, state->engine->open); !checked)
        return std::move(checked).Failure();
    return JsonDocument(std::move(state));
}

bool JsonDocument::_Spoilt() const
{
    auto& state = *_State;
    return state.spoilt || (state.root && json_detail::OnDemandAccess::HasFailed(*state.root));
}

JsonResult<JsonValue> JsonDocument::Root()
{
    auto& state = *_State;
    if (_Spoilt())
        return json_detail::Spoilt();
    ondemand::json_type type;
    if (auto error = state.document.type().get(type)) {
        state.spoilt = true;
        return JsonFailure { JsonError::Malformed, {}, std::string("not JSON: ") + simdjson::error_message(error) };
    }
    if (type != ondemand::json_type::object && type != ondemand::json_type::array) {
        if (!IsValidScalar(state.document, type)) {
            state.spoilt = true;
            return JsonFailure { JsonError::Malformed, {}, "not JSON" };
        }
        return JsonFailure { JsonError::WrongType, {},
            "expected an object or an array at the top, found " + std::string(JsonKindName(json_detail::KindOf(type))) };
    }
    ondemand::value value;
    if (auto error = state.document.get_value().get(value)) {
        auto failure = FailureOf(error);
        state.spoilt = state.spoilt || failure.IsMalformed();
        return failure;
    }
    state.root = value;
    return JsonValue(value, &state.spoilt);
}

JsonStatus JsonDocument::Finish()
{
    if (_Spoilt()) {
        _State->spoilt = true;
        return json_detail::Spoilt();
    }
    std::string_view ignored;
    if (auto error = _State->document.raw_json().get(ignored)) {
        _State->spoilt = true;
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
    // After a failure simdjson may have let go of its parser; rewinding would then leave the
    // iterator without one.
    if (_Spoilt()) {
        _State->spoilt = true;
        return;
    }
    _State->document.rewind();
    _State->root.reset();
}

std::string_view JsonDocument::Text() const
{
    return _State->text;
}

}
