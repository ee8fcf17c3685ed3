/*
 * Loads the recorded image versions and answers whether a pair of id and revision is among them.
 * Init clears both lookups first, so each early return leaves them empty, and the parsed list is
 * moved in only once it is whole.
 */
#include "content/content_model.h"

#include "content/file_utility.h"
#include "content/image_versions.h"
#include "platform/core/log.h"
#include "platform/core/texture.h"

#include <algorithm>

namespace orvane {

void ContentModel::Init(const FileUtility& files)
{
    _TextureLookup.Clear();
    _ImageVersionLookup.clear();
    auto path = files.GetDataFolderPath() + std::string(FileUtility::IMAGE_VERSION_FILE);
    if (!FileUtility::FileExists(path))
        return;
    auto file = FileUtility::LoadJSON(path);
    if (!file) {
        DebugLog::Warning("Image versions not read, starting with none: " + file.Status.Detail);
        return;
    }
    auto versions = ImageVersions::Parse(file.Text);
    if (!versions) {
        DebugLog::Warning("Image versions in " + path + " not read, starting with none: " + versions.Failure().Text());
        return;
    }
    _ImageVersionLookup = std::move(*versions);
}

bool ContentModel::HasNewVersion(std::string_view id, int newVersionValue) const
{
    // none_of over an empty lookup is true, so after a missing or failed read each pair counts as
    // new.
    return std::none_of(_ImageVersionLookup.begin(), _ImageVersionLookup.end(),
        [&](const ImageVersionData& version) { return version.Revision == newVersionValue && version.Id == id; });
}

}
