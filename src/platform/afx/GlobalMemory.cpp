#include "platform/afx/GlobalMemory.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

namespace {

// Blocks given out and their sizes. The product is single-threaded, but a
// block may be freed by whoever owns it last (the clipboard), so the table
// is guarded anyway.
struct Blocks {
    std::mutex lock;
    std::map<void*, std::size_t> sizes;
};

Blocks& Table() {
    static Blocks blocks;
    return blocks;
}

void* Address(HGLOBAL h) { return static_cast<void*>(h); }
HGLOBAL Handle(void* p) { return static_cast<HGLOBAL>(p); }

}  // namespace

HGLOBAL GlobalAlloc(UINT flags, std::size_t bytes) {
    // malloc(0) may give null; a block of no bytes is still a block.
    void* p = (flags & GMEM_ZEROINIT) ? std::calloc(bytes ? bytes : 1, 1) : std::malloc(bytes ? bytes : 1);
    if (!p) return nullptr;
    Blocks& t = Table();
    std::lock_guard guard(t.lock);
    t.sizes[p] = bytes;
    return Handle(p);
}

HGLOBAL GlobalReAlloc(HGLOBAL block, std::size_t bytes, UINT flags) {
    Blocks& t = Table();
    std::lock_guard guard(t.lock);
    const auto it = t.sizes.find(Address(block));
    if (it == t.sizes.end()) return nullptr;
    const std::size_t old = it->second;
    if (!(flags & GMEM_MOVEABLE)) {
        // A fixed block keeps its address: it cannot grow, and it shrinks in
        // place (realloc may move even a shrinking block).
        if (bytes > old) return nullptr;
        it->second = bytes;
        return block;
    }
    void* p = std::realloc(it->first, bytes ? bytes : 1);
    if (!p) return nullptr;
    if ((flags & GMEM_ZEROINIT) && bytes > old) std::memset(static_cast<char*>(p) + old, 0, bytes - old);
    t.sizes.erase(it);
    t.sizes[p] = bytes;
    return Handle(p);
}

void* GlobalLock(HGLOBAL block) {
    Blocks& t = Table();
    std::lock_guard guard(t.lock);
    return t.sizes.count(Address(block)) ? Address(block) : nullptr;
}


HGLOBAL GlobalFree(HGLOBAL block) {
    if (!block) return nullptr;
    Blocks& t = Table();
    std::lock_guard guard(t.lock);
    const auto it = t.sizes.find(Address(block));
    if (it == t.sizes.end()) return block;
    std::free(it->first);
    t.sizes.erase(it);
    return nullptr;
}

std::size_t GlobalSize(HGLOBAL block) {
    Blocks& t = Table();
    std::lock_guard guard(t.lock);
    const auto it = t.sizes.find(Address(block));
    return it == t.sizes.end() ? 0 : it->second;
}
