/*
 * Answers the requests of a content delivery service from a ContentSpace held in memory. The
 * constructor builds the entry index and a table of files with their tags and types, and the const
 * request methods then read from these. Entries and Locales pass through Refusal first and stop if
 * it returns a reply. Asset asks for no token and handles image transforms and conditional
 * requests, while Collect hands its parameters and body on to the CollectEndpoint.
 */
#include "tools/content-service/content_routes.h"

#include "tools/content-service/service_error.h"
#include "tools/content-service/image_transform.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <string_view>

namespace orvane {

namespace {

std::string Parameter(const std::multimap<std::string, std::string>& parameters, const char* name)
{
    // A missing parameter and an empty one look the same to the callers.
    auto found = parameters.find(name);
    return found == parameters.end() ? std::string {} : found->second;
}

// Every file is hashed when the service starts, on the way to the app's first frame: the library's
// string hash reads words, not bytes.
std::string Fingerprint(const std::string& bytes)
{
    // The quotes are part of the tag, as HTTP wants them: 16 hex digits and two quotes make 18
    // characters. std::hash promises equal results only within one run of the program, so tags may
    // differ after a restart.
    const std::uint64_t hash = std::hash<std::string_view> {}(bytes);
    char text[24];
    std::snprintf(text, sizeof text, "\"%016llx\"", static_cast<unsigned long long>(hash));
    return text;
}

// Reads the format that HttpDate writes. Returns false for an empty or malformed text and for
// trailing characters, in which case the caller must not use the time.
bool ParseHttpDate(const std::string& text, std::time_t& time)
{
    std::tm parts {};
    const char* end = strptime(text.c_str(), "%a, %d %b %Y %H:%M:%S GMT", &parts);
    if (!end || *end != '\0')
        return false;
    // timegm takes the fields as UTC; mktime would shift them by the local time zone.
    time = timegm(&parts);
    return time != static_cast<std::time_t>(-1);
}

// An answer with the service's error body.
Reply ErrorReply(int status, const std::string& errorId, const std::string& message, const std::string& requestId)
{
    Reply reply;
    reply.status = status;
    reply.body = ServiceError::Body(errorId, message, requestId);
    return reply;
}

// If-None-Match holds one or more quoted tags, or "*".
bool MatchesTag(const std::string& ifNoneMatch, const std::string& etag)
{
    if (ifNoneMatch == "*")
        return true;
    // A plain search is enough because the tag includes its quotes: "ab" is not found inside
    // "ab-cd". A weak tag such as W/"ab" matches too.
    return ifNoneMatch.find(etag) != std::string::npos;
}

}

ContentRoutes::ContentRoutes(const ContentSpace& space, const std::string& fileHost, CollectEndpoint& collect)
    : _Space(space)
    , _Index(space.Entries, space.ResolvedAssets(fileHost))
    , _Collect(collect)
{
    // The table keeps pointers into _Space.Files, so those files must neither move nor go away
    // while the routes are in use. Hashing here spares each request the work.
    for (const auto& [name, file] : _Space.Files)
        _Files.emplace(name, ServedFile { &file, Fingerprint(file.bytes), ContentSpace::MimeTypeFor(name) });
}

Reply ContentRoutes::Error(int status, const std::string& requestId)
{
    Reply reply;
    reply.status = status;
    reply.body = ServiceError::Body(status, requestId);
    return reply;
}

std::string ContentRoutes::HttpDate(std::time_t time)
{
    std::tm parts {};
    gmtime_r(&time, &parts);
    char text[64];
    std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S GMT", &parts);
    return text;
}

// Returns the reply to send when the request must be turned down, or nullopt to go on. The token
// is checked first, so without a valid one the answer is 401 whether or not the space exists.
std::optional<Reply> ContentRoutes::Refusal(const std::string& spaceId, const std::string& environment,
    const std::multimap<std::string, std::string>& parameters, const std::string& authorization, const std::string& requestId) const
{
    // The token may come as a bearer header or as a query parameter, as the delivery API allows.
    static const std::string BEARER = "Bearer ";
    std::string token;
    // The query parameter counts only when there is no authorization header. A header of another
    // scheme leaves the token empty and ends in 401, even if access_token is present.
    if (authorization.rfind(BEARER, 0) == 0)
        token = authorization.substr(BEARER.size());
    else if (authorization.empty())
        token = Parameter(parameters, "access_token");
    // The test for empty keeps a request without a token from matching a space whose AccessToken
    // is empty.
    if (token.empty() || token != _Space.AccessToken)
        return Error(401, requestId);
    if (spaceId != _Space.SpaceId)
        return Error(404, requestId);
    // An empty environment skips this check.
    if (!environment.empty()
        && std::find(_Space.Environments.begin(), _Space.Environments.end(), environment) == _Space.Environments.end())
        return Error(404, requestId);
    return std::nullopt;
}

Reply ContentRoutes::Entries(const std::string& spaceId, const std::string& environment,
    const std::multimap<std::string, std::string>& parameters, const std::string& authorization, const std::string& requestId) const
{
    if (auto refusal = Refusal(spaceId, environment, parameters, authorization, requestId))
        return *refusal;
    std::string problem;
    const auto query = EntriesQuery::Parse(parameters, problem);
    auto invalid = [&](const std::string& why) {
        return ErrorReply(400, "InvalidQuery", "The query you sent was invalid: " + why + ".", requestId);
    };
    if (!query)
        return invalid(problem);
    // Without locale= the default locale's texts; with it, each field from the first locale of
    // the asked one's fallback chain that has it.
    const std::string locale = Parameter(parameters, "locale");
    const auto chain = _Space.FallbackChain(locale.empty() ? _Space.DefaultLocale() : locale);
    // An empty chain means the space does not know the locale.
    if (chain.empty())
        return invalid("unknown locale " + locale);
    // The page is this request's own value, so replacing its items with localized ones leaves the
    // index as it was.
    auto page = _Index.Page(*query);
    for (auto& item : page["items"])
        item = ContentSpace::Localized(item, chain);
    // contains() comes first because operator[] on a non-const object would add the missing key to
    // the reply. Only the included entries are localized here.
    if (page.contains("includes") && page["includes"].contains("Entry"))
        for (auto& entry : page["includes"]["Entry"])
            entry = ContentSpace::Localized(entry, chain);
    Reply reply;
    reply.body = page.dump();
    reply.contentType = "application/vnd.contentful.delivery.v1+json";
    return reply;
}

Reply ContentRoutes::Locales(const std::string& spaceId, const std::string& environment,
    const std::multimap<std::string, std::string>& parameters, const std::string& authorization, const std::string& requestId) const
{
    if (auto refusal = Refusal(spaceId, environment, parameters, authorization, requestId))
        return *refusal;
    SpaceJson items = SpaceJson::array();
    for (const auto& locale : _Space.Locales)
        items.push_back(locale);
    // A space that lists no locales still reports its default one, so the reply has at least one
    // item.
    if (items.empty())
        items.push_back({ { "code", _Space.DefaultLocale() }, { "name", _Space.DefaultLocale() }, { "default", true }, { "fallbackCode", nullptr } });
    SpaceJson page = { { "sys", { { "type", "Array" } } }, { "total", items.size() }, { "skip", 0 }, { "limit", 1000 }, { "items", items } };
    Reply reply;
    reply.body = page.dump();
    reply.contentType = "application/vnd.contentful.delivery.v1+json";
    return reply;
}

Reply ContentRoutes::Asset(const std::string& name, const std::multimap<std::string, std::string>& parameters,
    const std::string& ifNoneMatch, const std::string& ifModifiedSince, const std::string& requestId) const
{
    // A name that is not a plain file name is not looked up and gets the same 404 as an unknown
    // one.
    auto found = ContentSpace::IsPlainFileName(name) ? _Files.find(name) : _Files.end();
    if (found == _Files.end())
        return Error(404, requestId);
    const ServedFile& served = found->second;
    std::string problem;
    const auto transform = ImageTransform::Parse(parameters, problem);
    if (!transform)
        return ErrorReply(400, "BadRequest", "The image parameters are invalid: " + problem + ".", requestId);
    std::shared_ptr<const ImageTransformer::Result> transformed;
    // Without image changes the pointer stays null, and the lines below then take the type, tag
    // and bytes of the stored file.
    if (!transform->IsIdentity()) {
        transformed = _Transformer->Apply(name, served.file->bytes, served.contentType, *transform);
        if (!transformed)
            return ErrorReply(422, "UnprocessableEntity", "The file is not an image that can be transformed.", requestId);
    }
    Reply reply;
    reply.contentType = transformed ? transformed->contentType : served.contentType;
    // Each transform is a representation of its own, with a tag of its own.
    const std::string etag = transformed ? served.etag.substr(0, served.etag.size() - 1) + "-" + Fingerprint(transform->Key()).substr(1)
                                         : served.etag;
    // The headers are set before the check below, so a 304 carries them as well.
    reply.headers["ETag"] = etag;
    reply.headers["Last-Modified"] = HttpDate(served.file->modified);
    reply.headers["Cache-Control"] = "max-age=0";
    std::time_t since = 0;
    // A tag check, when asked, decides alone; the date is only the fallback.
    const bool unchanged = !ifNoneMatch.empty() ? MatchesTag(ifNoneMatch, etag)
                                                : ParseHttpDate(ifModifiedSince, since) && served.file->modified <= since;
    if (unchanged) {
        reply.status = 304;
        return reply;
    }
    reply.body = transformed ? transformed->bytes : served.file->bytes;
    return reply;
}

Reply ContentRoutes::Probe()
{
    Reply reply;
    reply.body = "ok";
    reply.contentType = "text/plain";
    return reply;
}

Reply ContentRoutes::Collect(const std::multimap<std::string, std::string>& parameters, const std::string& body) const
{
    // Missing parameters arrive as empty strings, and the endpoint's status and body are passed on
    // as they are.
    const CollectEndpoint::Answer answer = _Collect.Receive(Parameter(parameters, "firebase_app_id"), Parameter(parameters, "api_secret"), body);
    Reply reply;
    reply.status = answer.status;
    reply.body = answer.body;
    return reply;
}

}
