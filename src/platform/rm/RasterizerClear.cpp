/*
 * Both fills copy the value into all four lanes of a vector and give Fill a store for it, which
 * runs over the row between single values at either end.
 */
#include "platform/rm/RasterizerClear.h"

#include <emmintrin.h>

namespace rm {

namespace {

// Single values up to a 16-byte boundary, then whole vectors, four at a time.
template <typename T, typename Store>
void Fill(T* row, std::size_t n, T value, Store store) {
    std::size_t i = 0;
    // The callers' vector stores fault on an unaligned address; a row starting 4 bytes past a
    // boundary takes three single values first.
    for (; i < n && (reinterpret_cast<std::uintptr_t>(row + i) & 15) != 0; ++i) row[i] = value;
    for (; i + 16 <= n; i += 16) {
        store(row + i);
        store(row + i + 4);
        store(row + i + 8);
        store(row + i + 12);
    }
    for (; i + 4 <= n; i += 4) store(row + i);
    for (; i < n; ++i) row[i] = value;
}

}  // namespace

void FillPixels(std::uint32_t* row, std::size_t n, std::uint32_t value) {
    const __m128i v = _mm_set1_epi32(static_cast<int>(value));
    Fill(row, n, value, [v](std::uint32_t* p) { _mm_store_si128(reinterpret_cast<__m128i*>(p), v); });
}

void FillDepth(float* row, std::size_t n, float value) {
    const __m128 v = _mm_set1_ps(value);
    Fill(row, n, value, [v](float* p) { _mm_store_ps(p, v); });
}

}  // namespace rm
