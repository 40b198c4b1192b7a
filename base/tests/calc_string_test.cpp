// Calculator-character-set texts: two-byte characters are never split, the counts and
// positions are in the units each routine names, and the stated edge cases hold.
#include "base/calc_string.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// A text as bytes; std::string keeps embedded lead bytes and adds the terminator.
const uint8_t* u(const std::string& s) {
    // The pointer borrows the string's storage. A temporary built from a literal lasts until the
    // end of the full expression, so u("...") may stand inside one call, but a pointer kept for
    // later lines needs a named string behind it.
    return reinterpret_cast<const uint8_t*>(s.c_str());
}

std::string text_of(const uint8_t* p) {
    // Reads up to the first 0, so the buffer must be terminated. Buffers prefilled with 0xAA
    // therefore also show that the routine under test wrote its own terminator.
    return std::string(reinterpret_cast<const char*>(p));
}

// A, 0x7F 0x50 (one two-byte character), B.
const std::string AXB =
    "A\x7F\x50"
    "B";

TEST(CalcStringTest, LeadBytesAreExactlyTheSix) {
    int count = 0;
    for (int b = 0; b < 256; ++b) {
        // Kept as an int so that it can be summed. The total of 6 over all 256 values, with the
        // six named bytes each answering 1 below, leaves no room for a seventh lead byte.
        const int lead = str_is_lead_byte(static_cast<uint8_t>(b));
        EXPECT_EQ(lead, str_is_lead_byte_b(static_cast<uint8_t>(b)));
        count += lead;
    }
    EXPECT_EQ(count, 6);
    // The unary plus promotes the byte to int, so a failure prints a number and not a raw
    // character.
    for (uint8_t b : {0x7F, 0xE5, 0xE6, 0xE7, 0xF7, 0xF9}) EXPECT_EQ(str_is_lead_byte(b), 1) << +b;
}

TEST(CalcStringTest, ByteAndCharacterCounts) {
    struct Case {
        std::string text;
        int32_t bytes;
        int32_t chars;
    };
    const Case cases[] = {
        {"", 0, 0},
        {AXB, 4, 3},
        {"\xE5\x41\xF9\x01", 4, 2},
        {"AB\xE6", 3, 3},  // a lead byte before the terminator is one character
    };
    // In AXB the bytes are A, 0x7F, 0x50, B: 4 bytes, but 0x7F 0x50 counts once, giving 3
    // characters. The raw variants must agree on every text here; null is passed only to the plain
    // ones.
    for (const Case& c : cases) {
        EXPECT_EQ(str_length(u(c.text)), c.bytes) << c.text;
        EXPECT_EQ(str_length_raw(u(c.text)), c.bytes);
        EXPECT_EQ(str_char_count(u(c.text)), c.chars) << c.text;
        EXPECT_EQ(str_char_count_raw(u(c.text)), c.chars);
    }
    EXPECT_EQ(str_length(nullptr), 0);
    EXPECT_EQ(str_char_count(nullptr), 0);
}

TEST(CalcStringTest, SteppingAndReadingCharacters) {
    const std::string s = AXB;
    // Offsets used below: A at 0, the lead byte 0x7F at 1, its second byte 0x50 at 2, B at 3, the
    // terminator at 4.
    const uint8_t* t = u(s);
    EXPECT_EQ(str_next_char(t), t + 1);
    EXPECT_EQ(str_next_char(t + 1), t + 3);
    EXPECT_EQ(str_get_char(t), 'A');
    // A two-byte character reads as lead * 256 + second byte, so 0x7F and 0x50 give 0x7F50.
    EXPECT_EQ(str_get_char(t + 1), 0x7F50);
    EXPECT_EQ(str_get_char(t + 3), 'B');
    // Backwards.
    EXPECT_EQ(str_prev_char(t + 4, t), t + 3);
    // Going back from B must land on the lead byte at 1; landing at 2 would leave the caller in
    // the middle of a character.
    EXPECT_EQ(str_prev_char(t + 3, t), t + 1);
    EXPECT_EQ(str_prev_char(t + 1, t), t) << "one byte after the start gives the start";
    // Nothing precedes the start, and null says so; a backward loop can end on it.
    EXPECT_EQ(str_prev_char(t, t), nullptr);
    // A lead byte at the end does not step over the terminator.
    const std::string end = "A\xE7";
    EXPECT_EQ(str_next_char(u(end) + 1), u(end) + 2);
    // The unpaired lead byte reads as the one-byte code 0xE7, not as 0xE700 with the terminator
    // taken for a second byte.
    EXPECT_EQ(str_get_char(u(end) + 1), 0xE7);
}

TEST(CalcStringTest, TrailAndKindTests) {
    const std::string s = AXB;
    const uint8_t* t = u(s);
    struct Case {
        int32_t position;
        int trail;
        int kind;
    };
    // Kinds are 0 for a one-byte character, 1 for a lead byte and 2 for a second byte. The trail
    // test receives no start of the text, so position 0 is asked only of str_char_kind_at, which
    // does.
    const Case cases[] = {{1, 0, 1}, {2, 1, 2}, {3, 0, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(str_is_trail_byte(t + c.position), c.trail) << c.position;
        EXPECT_EQ(str_is_trail_byte_b(t + c.position), c.trail);
        EXPECT_EQ(str_char_kind_at(t, c.position), c.kind) << c.position;
    }
    EXPECT_EQ(str_char_kind_at(t, 0), 0);
}

TEST(CalcStringTest, BoundedCopyNeverSplitsACharacter) {
    struct Case {
        int32_t n;
        std::string source;
        std::vector<uint8_t> written;  // the bytes written; 0xAA marks untouched
    };
    const Case cases[] = {
        {3, "AB\xE5\x41", {'A', 'B', 0, 0xAA}},  // no room for 0xE5 0x41: a 0, no terminator
        {2, "AB", {'A', 'B', 0xAA}},             // n used up exactly: no terminator
        {3, "AB", {'A', 'B', 0, 0xAA}},
        {4, "AB\xE5\x41", {'A', 'B', 0xE5, 0x41, 0xAA}},
        {0, "AB", {0xAA}},
        {5, "", {0, 0xAA}},
    };
    // n limits the bytes written, terminator included. With n 3 and "AB" followed by 0xE5 0x41,
    // one byte is left after A and B, too few for the pair, so it becomes 0. When the text uses up
    // n exactly, the caller has to terminate the buffer itself.
    for (const Case& c : cases) {
        uint8_t buffer[8];
        std::memset(buffer, 0xAA, sizeof buffer);
        EXPECT_EQ(str_copy_bounded(c.n, buffer, u(c.source)), buffer);
        // Each expected list ends with 0xAA, so the loop also checks that the byte just past the
        // output was left alone.
        for (size_t i = 0; i < c.written.size(); ++i) {
            EXPECT_EQ(buffer[i], c.written[i]) << "n " << c.n << " byte " << i;
        }
    }
    uint8_t buffer[4] = {'x', 'x', 'x', 'x'};
    // A null source empties the destination yet answers null, so the result can't be used as the
    // text without a check.
    EXPECT_EQ(str_copy_bounded(4, buffer, nullptr), nullptr);
    EXPECT_EQ(buffer[0], 0);
    EXPECT_EQ(str_copy_bounded(4, nullptr, u("A")), nullptr);
}

TEST(CalcStringTest, CopiesAndAppends) {
    // The buffer carries over from step to step: each append builds on what the lines before it
    // left, so their order matters.
    uint8_t buffer[32];
    EXPECT_EQ(text_of(str_copy(u(AXB), buffer)), AXB);
    EXPECT_EQ(text_of(str_copy(nullptr, buffer)), "");
    str_copy_raw(u("ab"), buffer);
    EXPECT_EQ(text_of(str_append(u(AXB), buffer)), "ab" + AXB);
    EXPECT_EQ(text_of(str_append(nullptr, buffer)), "ab" + AXB);
    EXPECT_EQ(str_append(u("x"), nullptr), nullptr);
    EXPECT_EQ(text_of(str_append_raw(u("!"), buffer)), "ab" + AXB + "!");
    str_copy_raw(u("ab"), buffer);
    // Named because the next check compares two u(src) pointers, which must come from the same
    // string object.
    const std::string src = "cdef";
    EXPECT_EQ(str_append_n(2, u(src), buffer), u(src)) << "answers the source";
    EXPECT_EQ(text_of(buffer), "abcd");
    str_append_n(10, u("gh"), buffer);  // stops at the source's end
    EXPECT_EQ(text_of(buffer), "abcdgh");
    uint8_t mem[4] = {1, 2, 3, 4};
    // Source and destination overlap by two bytes: 1 2 3 4 must become 1 1 2 3. A plain forward
    // byte loop would smear the first byte and leave 1 in mem[3].
    EXPECT_EQ(str_mem_copy(mem + 1, mem, 3), mem + 1);
    EXPECT_EQ(mem[3], 3) << "overlapping copy";
}

TEST(CalcStringTest, SearchesStepOverTwoByteCharacters) {
    const std::string s = AXB;
    const uint8_t* t = u(s);
    EXPECT_EQ(str_find_byte(t, 0x50), nullptr) << "0x50 is a second byte here";
    EXPECT_EQ(str_find_byte(t, 'B'), t + 3);
    EXPECT_EQ(str_find_byte(u(""), 'A'), nullptr);
    EXPECT_EQ(str_find_char(t, 0x7F50), t + 1);
    EXPECT_EQ(str_find_char(t, 0x7F), nullptr) << "a code below 256 matches one-byte characters";
    EXPECT_EQ(str_find_char(t, 'B'), t + 3);
    EXPECT_EQ(str_find_char(t, 0x7F51), nullptr);
    const std::string dots = "a.b\xE5.c.d\xF7.";
    // Dots stand at bytes 1, 4, 6 and 9, but those at 4 and 9 are second bytes after 0xE5 and
    // 0xF7. The last real dot is at 6.
    EXPECT_EQ(str_find_last_dot(u(dots)), u(dots) + 6);
    EXPECT_EQ(str_find_last_dot(u("abc")), nullptr);
}

TEST(CalcStringTest, SubstringPositionsCountCharacters) {
    struct Case {
        std::string text;
        std::string pattern;
        int32_t position;
    };
    // Positions start at 1, so 0 is free to mean no match, and an empty pattern also gives 0. Some
    // literals are split because a hex escape takes in every hex digit that follows: "\x50AB"
    // would be one escape.
    const Case cases[] = {
        {"ABCABD", "ABD", 4},
        {"ABCABD", "X", 0},
        {"ABC", "", 0},
        {"ABC", "ABC", 1},
        {"AB", "ABC", 0},
        {"\x7F\x50"
         "AB",
         "AB", 2},  // positions count characters, not bytes
        {"\x7F\x41"
         "B",
         "AB", 0},  // a second byte is never the start of a match
        {"A\xE5\x41", "\xE5\x41", 2},
        {"AB", "A\xE5\x41", 0},  // mismatch found at the text's terminator
    };
    for (const Case& c : cases) {
        EXPECT_EQ(str_find_substring(u(c.text), u(c.pattern)), c.position)
            << c.text << " / " << c.pattern;
    }
}

TEST(CalcStringTest, ComparisonsKeepTheirOwnDirections) {
    struct Case {
        std::string first;
        std::string second;
        int compare;    // 1 when the second is greater
        int compare_3;  // -1 when the first is smaller
    };
    // The two routines have opposite signs: for "ABC" and "ABD" str_compare gives 1 and
    // str_compare_n gives -1, so swapping one for the other reverses an order. "ABCX" and "ABCY"
    // differ only in the fourth byte, beyond the 3 that str_compare_n is given.
    const Case cases[] = {
        {"ABC", "ABD", 1, -1},  {"ABD", "ABC", -1, 1},
        {"ABC", "ABC", 0, 0},   {"AB", "ABC", 1, -1},  // the shorter text's terminator takes part
        {"ABCX", "ABCY", 1, 0}, {"\xE5", "A", -1, 1},  // bytes are unsigned
    };
    for (const Case& c : cases) {
        EXPECT_EQ(str_compare(u(c.first), u(c.second)), c.compare) << c.first << " " << c.second;
        EXPECT_EQ(str_compare_n(3, u(c.first), u(c.second)), c.compare_3)
            << c.first << " " << c.second;
    }
    EXPECT_EQ(str_compare_n(10, u("AB"), u("AB")), 0) << "stops at a shared terminator";
}

TEST(CalcStringTest, IntegersToText) {
    struct Case {
        int32_t value;
        std::string text;
    };
    // The smallest value is written as a subtraction because 2147483648 doesn't fit an int32_t.
    // For the same reason the conversion can't simply negate it.
    const Case cases[] = {
        {0, "0"},
        {-120, "-120"},
        {1000000000, "1000000000"},
        {7, "7"},
        {2147483647, "2147483647"},
        {-2147483647 - 1, "-2147483648"},
        {100, "100"},
    };
    for (const Case& c : cases) {
        // The longest text, "-2147483648", takes 11 bytes and a terminator.
        uint8_t buffer[16];
        std::memset(buffer, 0xAA, sizeof buffer);
        EXPECT_EQ(str_from_int(buffer, c.value), buffer);
        EXPECT_EQ(text_of(buffer), c.text);
    }
    EXPECT_EQ(str_from_int(nullptr, 5), nullptr);
}

TEST(CalcStringTest, LowerCaseOfOneByte) {
    // '@' and '[' are the neighbours of 'A' and 'Z' in ASCII, so they catch a range test that is
    // off by one at either end.
    std::string s = "AZaz@[";
    uint8_t* p = reinterpret_cast<uint8_t*>(s.data());
    for (int i = 0; i < 6; ++i) str_char_to_lower(p + i);
    EXPECT_EQ(s, "azaz@[");
    // Has no expectation: it passes if the call on null returns.
    str_char_to_lower(nullptr);
}

TEST(CalcStringTest, CarriageReturnCopies) {
    uint8_t buffer[300];
    // Only the carriage return is dropped: the line feed stays, and so do + and -, which
    // str_copy_calc_signs below turns into 0x89 and 0x99.
    EXPECT_EQ(text_of(str_copy_without_cr(u("a\rb\r\nc+-"), buffer)), "ab\nc+-");
    EXPECT_EQ(text_of(str_copy_calc_signs(u("1+2-3\r"), buffer)),
              "1\x89"
              "2\x99"
              "3");
    // Second bytes are part of their character: neither removed nor turned into signs.
    const std::string two = "\xE5\x0D\xF7\x2B\xE6\x2D";
    EXPECT_EQ(text_of(str_copy_calc_signs(u(two), buffer)), two);
    // Texts of more than 255 bytes are cut to 255, not wrapped to their length mod 256.
    const std::string long_text(300, 'x');
    EXPECT_EQ(text_of(str_copy_without_cr(u(long_text), buffer)), std::string(255, 'x'));
    // The pair would bring the length to 254 + 2 = 256, one over the limit, so the copy stops at
    // 254 and doesn't fill the last byte with half a character.
    const std::string odd = std::string(254, 'x') + "\xE5\x41";
    EXPECT_EQ(text_of(str_copy_without_cr(u(odd), buffer)), std::string(254, 'x'))
        << "a two-byte character that would pass 255 bytes is left out";
}

TEST(CalcStringTest, CommaFields) {
    const std::string s = "a,bc,d";
    struct Case {
        int32_t length;
        int32_t n;
        std::string field;
    };
    // Fields count from 1, and length bounds what is read: with length 3 only "a,b" is seen, so
    // field 2 is "b" and not "bc".
    const Case cases[] = {
        {6, 1, "a"}, {6, 2, "bc"}, {6, 3, "d"}, {6, 4, ""}, {3, 2, "b"}, {0, 1, ""},
    };
    for (const Case& c : cases) {
        uint8_t buffer[8];
        std::memset(buffer, 0xAA, sizeof buffer);
        // The answer is 1 even for field 4 of three, which gives an empty text, so it doesn't tell
        // a missing field from an empty one.
        EXPECT_EQ(str_csv_field(buffer, u(s), c.length, c.n), 1);
        EXPECT_EQ(text_of(buffer), c.field) << c.length << " " << c.n;
    }
}

std::vector<uint16_t> path16(const std::string& s, uint16_t end) {
    std::vector<uint16_t> p(s.begin(), s.end());
    // Where char is signed, a byte above 0x7F widens with its high bits set; the mask brings it
    // back to 0..255.
    for (uint16_t& c : p) c &= 0xFF;
    p.push_back(end);
    return p;
}

TEST(CalcStringTest, FileNameOfAStoragePath) {
    struct Case {
        std::string path;
        uint16_t end;
        int32_t size;
        std::string name;
        int32_t answer;
    };
    const Case cases[] = {
        {"\\\\fls0\\PICT\\A.jq3", 0, 32, "A.jq3", 6},
        {"\\\\fls0\\A.jq3", 0xFFFF, 32, "A.jq3", 6},
        {"\\\\fls0\\ABCDEFGHIJKLMNOP.txt", 0, 32, "ABCDEFGHIJKL", 13},  // cut to 12
        {"\\\\fls0\\ABCDEFGH.txt", 0, 5, "ABCD", 13},                   // cut to the size
        {"\\\\fls0\\", 0, 32, "", 1},
        {"NAME.TXT", 0, 32, "NAME.TXT", 9},  // no backslash: the whole text
        {"\\\\fl", 0, 32, "\\\\fl", 5},      // backslashes before the fourth are not looked at
    };
    for (const Case& c : cases) {
        const std::vector<uint16_t> p = path16(c.path, c.end);
        uint8_t buffer[40];
        std::memset(buffer, 0xAA, sizeof buffer);
        // The answer is the name's length after the cut to 12, plus 1, whatever the buffer size.
        // "ABCDEFGH.txt" has 12 characters and answers 13, although a size of 5 lets only "ABCD"
        // and the terminator through.
        EXPECT_EQ(str_path16_file_name(p.data(), c.size, buffer), c.answer) << c.path;
        EXPECT_EQ(text_of(buffer), c.name) << c.path;
    }
    const std::vector<uint16_t> p = path16("\\\\fls0\\A", 0);
    uint8_t untouched = 0xAA;
    // With size 0 not even a terminator may be written, yet the answer is still 2, for "A" plus 1.
    EXPECT_EQ(str_path16_file_name(p.data(), 0, &untouched), 2);
    EXPECT_EQ(untouched, 0xAA);
}

}  // namespace
