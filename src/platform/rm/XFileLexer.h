// The tokens of the text form of `.x` files: blanks and comments, list
// separators, names, numbers, strings, GUIDs and blocks. The grammar of
// objects is the reader's (XFile.cpp); this cursor only knows where a token
// starts and ends and which line it stands on.
//
// Writers use the separators ',' and ';' loosely (doubled at the ends of
// lists, sometimes missing or written in place of each other), so numbers
// are read after skipping any run of them; the counts that precede every
// list say how many values belong to it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform::xfile {

class Lexer {
public:
    enum class Number { Ok, Missing, Malformed, OutOfRange };

    Lexer(std::string_view text, std::size_t firstLine) : p_(text.data()), end_(text.data() + text.size()), line_(firstLine) {}

    // Skips blanks, line ends and comments ("//" or "#" to the end of the line).
    void SkipBlanks() { Skip(false); }
    // Skips what SkipBlanks skips and the separators ',' and ';' as well.
    void SkipSeparators() { Skip(true); }

    bool AtEnd() const { return p_ == end_; }
    // The character at the cursor; '\0' at the end of the input.
    char Peek() const { return p_ == end_ ? '\0' : *p_; }
    void Advance() { ++p_; }
    std::size_t Line() const { return line_; }
    std::size_t Remaining() const { return static_cast<std::size_t>(end_ - p_); }

    // A run of name characters at the cursor (nothing skipped first); empty
    // when the cursor stands on something else.
    std::string_view Name();
    // An unsigned decimal integer that fits 32 bits, after separators.
    Number Count(std::uint32_t& value);
    // A finite decimal number that fits a float, after separators.
    Number Float(float& value);
    // A string in double quotes at the cursor, returned without the quotes;
    // false when the cursor is not on one or it does not end on its line.
    bool String(std::string_view& value);
    // A GUID in angle brackets at the cursor; false when it does not close.
    bool Guid();
    // Moves past the '}' that closes a block whose '{' was already read,
    // with any blocks, strings and comments inside it; false when the input
    // ends first.
    bool SkipBlock();

    // The token at the cursor (at most a few characters of it), for messages.
    std::string Excerpt() const;

private:
    void Skip(bool separators);
    void SkipLine();

    const char* p_;
    const char* end_;
    std::size_t line_;
};

}  // namespace platform::xfile
