#pragma once

#include <filesystem>
#include <memory>

namespace orvane {

class ContentService;
struct SceneOptions;

// Serves the demo space of `demoDir` on 127.0.0.1, with a certificate made now and trusted by this
// process only, and points `options` at it: the content, connectivity and (unless configured)
// analytics settings, the CA, and a keep-alive so the scene closes its connections before the
// service stops. A folder that cannot be read gives a generated gallery. Null, with a warning,
// when the service cannot start.
std::shared_ptr<ContentService> ServeDemoContent(SceneOptions& options, const std::filesystem::path& demoDir);

// The demo serves only runs that name no content service.
bool NeedsDemoContent(const SceneOptions& options);

}
