// hello_libs: the floor for the app's loading before main and its headless start. It links what
// a headless start of the core needs (libcurl, simdjson, cmark), uses each once and exits.

#include <cmark.h>
#include <curl/curl.h>
#include <simdjson.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main()
{
    curl_global_init(CURL_GLOBAL_DEFAULT);
    simdjson::ondemand::parser parser;
    simdjson::padded_string json(std::string("{\"hello\":\"world\"}"));
    auto document = parser.iterate(json);
    std::string_view hello = document["hello"].get_string().value_unsafe();
    char* html = cmark_markdown_to_html("*hello*", 7, CMARK_OPT_DEFAULT);
    std::printf("%.*s %s", static_cast<int>(hello.size()), hello.data(), html);
    std::free(html);
    curl_global_cleanup();
    return 0;
}
