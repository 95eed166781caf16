#include "platform/sys/Numbers.h"

#include <charconv>
#include <algorithm>
#include <limits>
#include <string>
#include <system_error>

namespace platform {
namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Skips leading blanks and an optional sign; returns the index of the first
// character after them and whether the sign was a minus.
std::size_t SkipBlanksAndSign(std::string_view text, bool& negative) {
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    return i;
}

// Roughly log10 of a well-formed unsigned decimal number: positive for a
// number of 1 or more, zero or negative below. Only its sign is used.
std::int64_t DecimalMagnitude(std::string_view number) {
    std::int64_t magnitude = 0;
    std::size_t i = 0;
    bool seenNonZero = false;
    for (; i < number.size() && IsDigit(number[i]); ++i) {
        if (number[i] != '0') seenNonZero = true;
        if (seenNonZero) ++magnitude;
    }
    if (i < number.size() && number[i] == '.') {
        for (++i; i < number.size() && IsDigit(number[i]); ++i) {
            if (seenNonZero) continue;
            if (number[i] != '0') seenNonZero = true;
            else --magnitude;
        }
    }
    if (i < number.size() && (number[i] == 'e' || number[i] == 'E')) {
        bool negative = false;
        std::size_t j = SkipBlanksAndSign(number.substr(i + 1), negative) + i + 1;
        std::int64_t exponent = 0;
        for (; j < number.size() && IsDigit(number[j]); ++j) {
            exponent = std::min<std::int64_t>(exponent * 10 + (number[j] - '0'), 1'000'000'000);
        }
        magnitude += negative ? -exponent : exponent;
    }
    return magnitude;
}

}  // namespace

std::int32_t ParseDecimalInt(std::string_view text) {
    bool negative = false;
    std::size_t i = SkipBlanksAndSign(text, negative);
    // The magnitude is held one past the 32-bit range at most, so it never
    // overflows however many digits follow.
    constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    std::int64_t magnitude = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
        magnitude = magnitude * 10 + (text[i] - '0');
        if (magnitude > kLimit) magnitude = kLimit;
    }
    if (negative) return static_cast<std::int32_t>(-magnitude);
    if (magnitude >= kLimit) return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(magnitude);
}

double ParseDecimalDouble(std::string_view text) {
    bool negative = false;
    const std::size_t begin = SkipBlanksAndSign(text, negative);
    std::size_t i = begin;
    std::size_t digits = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i) ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        for (; i < text.size() && IsDigit(text[i]); ++i) ++digits;
    }
    if (digits == 0) return 0.0;
    // An exponent counts only when at least one digit follows it: "2e" is 2.
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        if (j < text.size() && IsDigit(text[j])) {
            while (j < text.size() && IsDigit(text[j])) ++j;
            i = j;
        }
    }
    const std::string_view number = text.substr(begin, i - begin);
    double value = 0.0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (error == std::errc::result_out_of_range) {
        // from_chars leaves the value alone here; the decimal magnitude
        // tells overflow from underflow.
        value = DecimalMagnitude(number) > 0 ? std::numeric_limits<double>::max() : 0.0;
    } else if (error != std::errc{} || end != number.data() + number.size()) {
        return 0.0;
    }
    return negative ? -value : value;
}

}  // namespace platform
