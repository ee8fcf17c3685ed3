// The Orvane program for the phone's browser: the data folder from IndexedDB, the site's settings,
// the scene on the web back-ends, the DOM view, and the frame loop on animation frames.
#include "platform/backends/web/web_file_store.h"
#include "web/program/web_program.h"

int main()
{
    // The program runs on in the page's callbacks after main returns (the runtime stays alive).
    orvane::WebFileStore::Open([] { orvane::StartWebProgram(); });
    return 0;
}
