// Decimal text to numbers, as the control file's values are read: leading
// blanks skipped, an optional sign, reading stops at the first character that
// does not fit, and text without digits gives 0. Locale-independent on
// purpose: the C library's conversions follow the user's locale once the
// toolkit has set it, and "1.5" must not turn into 1 under a comma locale.
#pragma once

#include <cstdint>
#include <string_view>

namespace platform {

// Out-of-range values clamp to the 32-bit limits instead of wrapping.
std::int32_t ParseDecimalInt(std::string_view text);

// Accepts digits, an optional fraction and an optional exponent ("2", "0.5",
// ".5", "1e-3"); no hexadecimal, infinity or NaN forms. A magnitude too large
// for a double clamps to the largest finite one; one too small gives 0.
double ParseDecimalDouble(std::string_view text);

}  // namespace platform
