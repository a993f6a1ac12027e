#pragma once

#include "engine/VMArray.h"

namespace kv {

// What is known of a page's contents. Whether they are in memory is a separate matter.
enum class PageKind {
    kUndefined,
    kConstant,
    kStored,    // the scratch slot holds them
    kModified,  // only memory holds them, and they may have become uniform
    kMixed,     // only memory holds them, and they are not uniform
};

struct PageLinks {
    Page* older = nullptr;
    Page* newer = nullptr;
};

// The record of one page. Only the PageCache changes it.
class Page {
public:
    static constexpr int kNoSlot = -1;

    explicit Page(PageShape shape);
    Page(const Page&) = delete;
    ~Page();

    Block Bytes() const { return {memory, shape.rows, shape.usedBytes, shape.rowBytes}; }
    bool IsUniform() const { return kind == PageKind::kUndefined || kind == PageKind::kConstant; }
    bool IsDirty() const { return kind == PageKind::kModified || kind == PageKind::kMixed; }

    const PageShape shape;
    PageKind kind = PageKind::kUndefined;
    uint8_t value = 0;  // of a uniform page

    uint8_t* memory = nullptr;  // a uniform page has none, unless it is locked for writing
    bool loaded = false;        // the memory holds the contents
    bool awaitsLoad = false;
    bool beingDefined = false;
    int pins = 0;

    int slot = kNoSlot;
    int storedLength = 0;

    PageLinks usage;
    PageLinks change;
};

// Pages from the oldest to the newest, chained through one of their links.
template <PageLinks Page::*links>
class PageQueue {
public:
    Page* Oldest() const { return oldest; }

    // The oldest, up to a count.
    std::vector<Page*> Front(int64_t count) const {
        std::vector<Page*> front;
        for (Page* page = oldest; page && std::ssize(front) < count; page = (page->*links).newer)
            front.push_back(page);
        return front;
    }

    void Append(Page& page) {
        page.*links = {newest, nullptr};
        (newest ? (newest->*links).newer : oldest) = &page;
        newest = &page;
    }

    void Remove(Page& page) {
        const auto [older, newer] = page.*links;
        (older ? (older->*links).newer : oldest) = newer;
        (newer ? (newer->*links).older : newest) = older;
    }

private:
    Page* oldest = nullptr;
    Page* newest = nullptr;
};

}  // namespace kv
