/*
 * Keeps textures in a map and their keys in a list ordered by use; each entry holds its place in
 * the list, so a lookup moves it to the front without a search. Insert and a smaller budget evict
 * from the back through Erase, which keeps map, list and byte count in step.
 */
#include "platform/core/texture_cache.h"

#include <algorithm>

namespace orvane {

TextureCache::TextureCache(std::size_t budgetBytes)
    : _Budget(budgetBytes)
{
}

std::size_t TextureCache::BytesOf(const Texture& texture)
{
    if (texture.IsPlaceholder())
        return 0;
    return std::size_t(texture.Stride()) * std::size_t(texture.Height());
}

std::shared_ptr<const Texture> TextureCache::Find(const std::string& key)
{
    auto found = _Entries.find(key);
    if (found == _Entries.end())
        return nullptr;
    _Uses.splice(_Uses.begin(), _Uses, found->second.use);
    return found->second.texture;
}

std::shared_ptr<const Texture> TextureCache::Peek(const std::string& key) const
{
    auto found = _Entries.find(key);
    return found == _Entries.end() ? nullptr : found->second.texture;
}

void TextureCache::Insert(const std::string& key, std::shared_ptr<const Texture> texture)
{
    // The old entry goes first, so its bytes do not count against the new one; a null or oversized
    // texture therefore still removes what the key held.
    Erase(key);
    if (!texture)
        return;
    const std::size_t bytes = BytesOf(*texture);
    if (bytes > _Budget)
        return;
    // Room first, so the budget is never passed, not even for a moment.
    _EvictOver(_Budget - bytes);
    _Uses.push_front(key);
    _Entries.emplace(key, Entry { std::move(texture), bytes, _Uses.begin() });
    _Bytes += bytes;
    _PeakBytes = std::max(_PeakBytes, _Bytes);
}

void TextureCache::Erase(const std::string& key)
{
    auto found = _Entries.find(key);
    if (found == _Entries.end())
        return;
    _Bytes -= found->second.bytes;
    // When _EvictOver calls, key is the string inside this list node, so it must not be read after
    // this line.
    _Uses.erase(found->second.use);
    _Entries.erase(found);
}

void TextureCache::Clear()
{
    _Entries.clear();
    _Uses.clear();
    _Bytes = 0;
}

void TextureCache::SetBudgetBytes(std::size_t budgetBytes)
{
    _Budget = budgetBytes;
    _EvictOver(_Budget);
}

void TextureCache::_EvictOver(std::size_t budget)
{
    while (_Bytes > budget && !_Uses.empty())
        Erase(_Uses.back());
}

}
