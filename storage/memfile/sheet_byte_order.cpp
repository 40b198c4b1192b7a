// The byte order of spreadsheet items (the cell stores of @SSHEET). Header: byte 0 as it is,
// byte 1 set when the attribute part is present, 16-bit counts p, q, r at 2, 4 and 6, 32-bit
// sizes s and t at 8 and 12; at 16 the p + q + r 32-bit block lengths. Section A (value
// columns: a 128-byte row bitmap, then 12-byte numbers) starts behind that table, section B
// (the same, text columns) s bytes after A's start, section C (cell blocks: a 32-bit count and
// that many 16-bit words) t bytes after B's start. With the attribute part, the item ends in a
// trailer of four 32-bit words a, b, c, d that place two more blocks of four words before it.
#include "storage/memfile/conv_walker.h"

namespace {

constexpr uint64_t TABLE = 16;
constexpr uint64_t ROW_BITMAP = 128;
constexpr uint64_t NUMBER = 12;
constexpr uint64_t TRAILER = 16;
constexpr uint8_t ATTRIBUTE_PART = 1;

// A column block of section A or B: the row bitmap, then numbers. Section B counts its numbers
// in 16 bits.
void column_block(ConvWalker& w, uint64_t at, uint32_t length, bool sixteen_bits) {
    if (!w.fits(at, length) || length < ROW_BITMAP) {
        w.fail();
        return;
    }
    uint64_t numbers = (length - ROW_BITMAP) / NUMBER;
    if (sixteen_bits) numbers = static_cast<uint16_t>(length - ROW_BITMAP) / NUMBER;
    w.numbers(at + ROW_BITMAP, numbers);
}

// A cell block of section C: a 32-bit count of 16-bit words (the conversion of one cell block).
void memfile_convert_sheet(ConvWalker& w, uint64_t at, uint32_t length) {
    if (!w.fits(at, length)) return;
    const uint32_t words = w.take32(at);
    if (4 + 2 * uint64_t{words} > length) {
        w.fail();
        return;
    }
    if (words != 0) w.words16(at + 4, at + 4 + 2 * (uint64_t{words} - 1));
}

// Four 32-bit words at offset.
void words32(ConvWalker& w, uint64_t offset) {
    for (uint64_t i = 0; i < 4; ++i) w.swap32(offset + 4 * i);
}

}  // namespace

void conv_walk_sheet(ConvWalker& w) {
    const uint8_t flags = w.byte(1);
    const uint16_t p = w.take16(2);
    const uint16_t q = w.take16(4);
    const uint16_t r = w.take16(6);
    const uint32_t s = w.take32(8);
    const uint32_t t = w.take32(12);
    const uint64_t blocks = uint64_t{p} + q + r;
    if (!w.fits(TABLE, 4 * blocks)) return;
    const uint64_t section_a = TABLE + 4 * blocks;
    const uint64_t section_b = section_a + s;
    const uint64_t section_c = section_b + t;
    uint64_t at = section_a;
    for (uint64_t i = 0; i < blocks && !w.failed(); ++i) {
        if (i == p) at = section_b;
        if (i == uint64_t{p} + q) at = section_c;
        const uint32_t length = w.take32(TABLE + 4 * i);
        if (length == 0) continue;
        if (i < uint64_t{p} + q) {
            column_block(w, at, length, i >= p);
        } else {
            memfile_convert_sheet(w, at, length);
        }
        at += length;
    }
    if (flags != ATTRIBUTE_PART || !w.swapping() || !w.fits(0, TRAILER)) return;
    const uint64_t end = w.size();
    const uint32_t a = w.take32(end - 16);
    const uint32_t b = w.take32(end - 12);
    const uint32_t c = w.take32(end - 8);
    const uint32_t d = w.take32(end - 4);
    if (a != 0) {
        const uint64_t back = TRAILER + uint64_t{c} + d;
        if (back > end) return w.fail();
        words32(w, end - back);
    }
    if (b != 0) {
        const uint64_t back = TRAILER + uint64_t{d};
        if (back > end) return w.fail();
        words32(w, end - back);
    }
}
