// Platform-internal: the toolkit's painter under the platform's own name.
// Device contexts hold one while a paint is in progress; the headers the
// product sees only name platform::Painter. Never included by the product.
#pragma once

#include <QPainter>

namespace platform {

class Painter : public QPainter {
public:
    using QPainter::QPainter;
};

}  // namespace platform
