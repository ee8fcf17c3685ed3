#pragma once

#include "platform/core/texture.h"

#include <cstddef>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>

namespace orvane {

// Decoded images kept in memory under a byte budget, least recently used first out. The cache
// counts the pixels it holds; a view that still draws an evicted texture keeps it alive until it
// lets go, so what is drawn is never pulled away, but nothing is kept for a place nobody shows.
// A texture larger than the whole budget is not kept. Main thread only.
class TextureCache {
public:
    static constexpr std::size_t DEFAULT_BUDGET_BYTES = 96u * 1024u * 1024u;

    explicit TextureCache(std::size_t budgetBytes = DEFAULT_BUDGET_BYTES);
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The texture under `key`, which becomes the most recently used; null when there is none.
    std::shared_ptr<const Texture> Find(const std::string& key);
    bool Contains(const std::string& key) const { return _Entries.contains(key); }
    // The texture under `key`, leaving the order of use as it is; null when there is none.
    std::shared_ptr<const Texture> Peek(const std::string& key) const;
    // Adds or replaces the entry as the most recently used, then evicts the least recently used
    // until the budget holds. The shared placeholder costs nothing.
    void Insert(const std::string& key, std::shared_ptr<const Texture> texture);
    void Erase(const std::string& key);
    void Clear();
    // A smaller budget evicts at once.
    void SetBudgetBytes(std::size_t budgetBytes);

    std::size_t Count() const { return _Entries.size(); }
    std::size_t Bytes() const { return _Bytes; }
    std::size_t BudgetBytes() const { return _Budget; }
    // The most bytes held at any moment since the cache was made.
    std::size_t PeakBytes() const { return _PeakBytes; }

    static std::size_t BytesOf(const Texture& texture);

private:
    struct Entry {
        std::shared_ptr<const Texture> texture;
        std::size_t bytes = 0;
        std::list<std::string>::iterator use;
    };

    void _EvictOver(std::size_t budget);

    std::size_t _Budget;
    std::size_t _Bytes = 0;
    std::size_t _PeakBytes = 0;
    // Most recently used at the front.
    std::list<std::string> _Uses;
    std::unordered_map<std::string, Entry> _Entries;
};

}
