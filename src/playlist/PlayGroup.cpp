/*
 * Compares two groups entry by entry in insertion order; positions count too.
 */
#include "playlist/PlayGroup.h"

#include <algorithm>

bool operator==(const CPlayGroup& a, const CPlayGroup& b) {
    return a.m_items.size() == b.m_items.size() &&
           std::equal(a.m_items.begin(), a.m_items.end(), b.m_items.begin());
}
