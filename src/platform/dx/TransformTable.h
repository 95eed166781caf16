// The built-in transform classes. Platform-internal.
#pragma once

#include "platform/dx/DXTransform.h"

#include <cstdint>
#include <vector>

namespace dx {

CLSID BuiltInClassId(std::uint32_t number);
std::vector<DXTransformClass> BuiltInTransformClasses();

}  // namespace dx
