// The contents of one title: its entries by name. Names are keys, so no two
// entries of a title share a name. Copied by value: the dictionary never
// hands out a reference into its table.
#pragma once

#include "playlist/OrderedMap.h"
#include "playlist/PlayItem.h"

class CPlayGroup {
public:
    friend bool operator==(const CPlayGroup& a, const CPlayGroup& b);

    OrderedMap<CPlayItem> m_items;
};
