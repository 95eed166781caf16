// One entry of a title: what is opened when it plays, and its place in the
// title's order. Copied by value.
#pragma once

#include "platform/Types.h"

#include <string>
#include <utility>

class CPlayItem {
public:
    CPlayItem() = default;
    CPlayItem(std::string location, LONG position) : m_strLocation(std::move(location)), m_nPosition(position) {}

    friend bool operator==(const CPlayItem&, const CPlayItem&) = default;

    // A file path or a URL.
    std::string m_strLocation;
    // 0-based place in the title's order. Nothing enforces its range: values
    // may repeat, leave gaps or come negative from a file.
    LONG m_nPosition = 0;
};
