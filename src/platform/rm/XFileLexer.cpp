/*
 * Moves a single cursor over text it does not own and cuts it into tokens. Successful reads leave
 * the cursor just after the token; failed ones leave it at the start, which lets Excerpt quote the
 * offending text in the caller's message. The line count advances only where a line end is stepped
 * over in Skip or SkipBlock, so the other token functions must not cross one.
 */
#include "platform/rm/XFileLexer.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace platform::xfile {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

// What may follow a number: anything else glued to it ("1.#INF", "3x")
// makes the token malformed rather than a number and a stray word.
bool EndsNumber(const char* p, const char* end) {
    if (p == end) return true;
    const char c = *p;
    return IsBlank(c) || c == ',' || c == ';' || c == '}' || c == '{';
}

bool IsNameChar(char c) {
    const auto u = static_cast<unsigned char>(c);
    // Bytes from 0x80 up count as name characters. The zero byte has to be refused here, because
    // strchr would find it as the terminator of its list.
    if (u <= ' ' || u == 0x7f) return false;
    return std::strchr("{}[]<>;,\"#", c) == nullptr;
}

// Whether a number that a float cannot hold is too small rather than too large.
bool Underflows(const char* token, const char* end) {
    double d = 0;
    // A double has a wider range and can often settle the question: 1e-50 reads as a value below
    // 1, 1e39 does not. Where even a double fails, as with 1e-400, the sign of the exponent
    // decides.
    if (std::from_chars(token, end, d, std::chars_format::general).ec == std::errc{}) return std::fabs(d) < 1;
    const std::string_view text(token, static_cast<std::size_t>(end - token));
    return text.find("e-") != std::string_view::npos || text.find("E-") != std::string_view::npos;
}

}  // namespace

void Lexer::Skip(bool separators) {
    while (p_ != end_) {
        const char c = *p_;
        if (c == '\n') {
            ++line_;
            ++p_;
        } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
            ++p_;
        } else if (separators && (c == ',' || c == ';')) {
            ++p_;
        } else if (c == '#' || (c == '/' && end_ - p_ > 1 && p_[1] == '/')) {
            SkipLine();
        } else {
            return;
        }
    }
}

void Lexer::SkipLine() {
    // The cursor stops on the line end rather than after it, so the caller's loop counts the line.
    const void* newline = std::memchr(p_, '\n', static_cast<std::size_t>(end_ - p_));
    p_ = newline ? static_cast<const char*>(newline) : end_;
}

std::string_view Lexer::Name() {
    const char* start = p_;
    while (p_ != end_ && IsNameChar(*p_)) ++p_;
    return {start, static_cast<std::size_t>(p_ - start)};
}

// Works on a copy of the cursor and commits it only on success, so value and position are
// unchanged by a failure except for the separators skipped.
Lexer::Number Lexer::Count(std::uint32_t& value) {
    SkipSeparators();
    const char* p = p_;
    std::uint64_t v = 0;
    while (p != end_ && IsDigit(*p)) {
        v = v * 10 + static_cast<unsigned>(*p - '0');
        // Testing after each digit keeps v far below the 64-bit limit, however long the digit run
        // is. 4294967295 is accepted, 4294967296 is not.
        if (v > std::numeric_limits<std::uint32_t>::max()) return Number::OutOfRange;
        ++p;
    }
    if (p == p_) {
        // A sign or a point shows that a number was meant, so the caller can report it as
        // malformed rather than absent.
        const char c = Peek();
        return (c == '-' || c == '+' || c == '.') ? Number::Malformed : Number::Missing;
    }
    if (!EndsNumber(p, end_)) return Number::Malformed;
    value = static_cast<std::uint32_t>(v);
    p_ = p;
    return Number::Ok;
}

Lexer::Number Lexer::Float(float& value) {
    SkipSeparators();
    const char* s = p_;
    const bool plus = s != end_ && *s == '+';
    if (plus) ++s;  // from_chars takes no plus sign
    // This keeps from_chars away from words such as "inf" and "nan", which it would accept. "-inf"
    // still gets through and is caught by the isfinite test below.
    if (s == end_ || !(IsDigit(*s) || *s == '.' || (*s == '-' && !plus))) {
        return plus ? Number::Malformed : Number::Missing;
    }
    float f = 0;
    // Even when the value is out of range, next points past the whole number, so Underflows sees
    // the complete token.
    auto [next, ec] = std::from_chars(s, end_, f, std::chars_format::general);
    if (ec == std::errc::result_out_of_range && Underflows(s, next)) {
        // Too small for a float reads as zero (double-precision files write
        // such values); too large stays an error.
        f = (*s == '-') ? -0.0f : 0.0f;
        ec = std::errc{};
    }
    if (ec == std::errc::result_out_of_range) return Number::OutOfRange;
    if (ec != std::errc{} || !EndsNumber(next, end_) || !std::isfinite(f)) return Number::Malformed;
    value = f;
    p_ = next;
    return Number::Ok;
}

// The value is a view into the input with no escapes decoded, so a backslash stays an ordinary
// character.
bool Lexer::String(std::string_view& value) {
    if (Peek() != '"') return false;
    const char* start = p_ + 1;
    for (const char* p = start; p != end_; ++p) {
        if (*p == '\n') return false;
        if (*p == '"') {
            value = {start, static_cast<std::size_t>(p - start)};
            p_ = p + 1;
            return true;
        }
    }
    return false;
}

bool Lexer::Guid() {
    if (Peek() != '<') return false;
    for (const char* p = p_ + 1; p != end_ && *p != '\n'; ++p) {
        if (*p == '>') {
            p_ = p + 1;
            return true;
        }
    }
    return false;
}

bool Lexer::SkipBlock() {
    // Starts at 1 for the brace the caller has already read: in "a { b } }" the depth goes 1, 2,
    // 1, 0 and the cursor ends after the last brace.
    std::size_t depth = 1;
    while (p_ != end_) {
        const char c = *p_;
        if (c == '}') {
            ++p_;
            if (--depth == 0) return true;
        } else if (c == '{') {
            ++depth;
            ++p_;
        } else if (c == '\n') {
            ++line_;
            ++p_;
        } else if (c == '"') {
            // Braces inside a string are text; a string left open ends with its line.
            ++p_;
            while (p_ != end_ && *p_ != '"' && *p_ != '\n') ++p_;
            if (p_ != end_ && *p_ == '"') ++p_;
        } else if (c == '#' || (c == '/' && end_ - p_ > 1 && p_[1] == '/')) {
            SkipLine();
        } else {
            ++p_;
        }
    }
    return false;
}

std::string Lexer::Excerpt() const {
    if (p_ == end_) return "the end of the file";
    if (static_cast<unsigned char>(*p_) < ' ' || *p_ == 0x7f) {
        char text[16];
        std::snprintf(text, sizeof text, "byte 0x%02x", static_cast<unsigned char>(*p_));
        return text;
    }
    // Limits how much of a damaged file one message can quote.
    constexpr std::ptrdiff_t kLongest = 24;
    const char* stop = p_ + 1;
    if (*p_ == '"') {
        while (stop != end_ && stop - p_ < kLongest && *stop != '"' && *stop != '\n') ++stop;
        if (stop != end_ && *stop == '"') ++stop;
    } else if (!std::strchr("{},;", *p_)) {
        while (stop != end_ && stop - p_ < kLongest && !IsBlank(*stop) && !std::strchr("{},;\"", *stop)) ++stop;
    }
    std::string text = "'" + std::string(p_, stop) + "'";
    for (char& c : text) {
        if (static_cast<unsigned char>(c) < ' ') c = '?';  // keep control bytes out of messages and logs
    }
    return text;
}

}  // namespace platform::xfile
