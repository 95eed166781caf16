// Global memory blocks: the blocks a packed DIB travels in between the
// capture routines, the PNG writer and the clipboard.
//
// Every block is fixed: its handle is its address, so GlobalLock gives the
// handle back. The layer knows each block's size (GlobalSize) and refuses
// handles it did not give out, so a wrong or twice-freed handle is reported
// instead of corrupting the heap.
#pragma once

#include "platform/Types.h"

#include <cstddef>

struct HGLOBAL__;
using HGLOBAL = HGLOBAL__*;

inline constexpr UINT GMEM_FIXED = 0x0000;
inline constexpr UINT GMEM_MOVEABLE = 0x0002;
inline constexpr UINT GMEM_ZEROINIT = 0x0040;
inline constexpr UINT GPTR = GMEM_FIXED | GMEM_ZEROINIT;

// A new block of bytes (GMEM_ZEROINIT clears it), or null when memory is
// short.
HGLOBAL GlobalAlloc(UINT flags, std::size_t bytes);

// Resizes a block; with GMEM_MOVEABLE the block may move (the new handle is
// returned, the old one is void), without it a block only shrinks or keeps
// its size in place. Null on failure; the old block is then untouched.
HGLOBAL GlobalReAlloc(HGLOBAL block, std::size_t bytes, UINT flags);

// The block's address, or null for a handle that names no block.
void* GlobalLock(HGLOBAL block);

// Null when freed; the handle itself when it names no block.
HGLOBAL GlobalFree(HGLOBAL block);

// The size asked for when the block was made or resized; 0 for a handle
// that names no block.
std::size_t GlobalSize(HGLOBAL block);
