// The byte order of line documents (notebook documents of @FOLV and the calculation history of
// @RUNMAT): a 32-bit line count N, N + 1 entries (line type in bits 24 to 31, record offset in
// bits 0 to 23), then the records. A notebook record ends where the next entry's offset begins;
// the history's records are walked one after another from the first entry's offset, each as
// long as its type makes it. Strips carry a packed block of items (their application's state),
// which is walked item by item.
#include <algorithm>

#include "storage/memfile/conv_walker.h"

namespace {

constexpr uint32_t ENTRY_OFFSET_MASK = 0x00FFFFFF;
constexpr int ENTRY_TYPE_SHIFT = 24;
// Bit 30 of an entry, bit 6 of its type: the line has a second text.
constexpr uint8_t TYPE_SECOND_TEXT = 0x40;
constexpr uint8_t TYPE_TEXT = 0x81;
constexpr uint8_t TYPE_TEXT_SECOND = 0xC1;  // notebook documents
constexpr uint8_t TYPE_COMMENT = 0x07;
constexpr uint8_t TYPE_NATURAL = 0x82;
constexpr uint8_t TYPE_NATURAL_SECOND = 0xC2;
constexpr uint8_t TYPE_LINE = 0x03;
constexpr uint8_t TYPE_LINE_SECOND = 0x43;
constexpr uint8_t TYPE_RESULT = 0x04;
constexpr uint8_t TYPE_SEPARATOR = 0x05;
constexpr uint8_t TYPE_STRIP = 0x06;
constexpr uint8_t TYPE_PICTURE = 0x08;

// A result record: a 24-byte value, 16-bit words at 24 to 38, elements from 44.
constexpr uint32_t RESULT_HEAD = 44;
constexpr uint32_t STRIP_NAME = 16;
constexpr uint32_t STRIP_LAYOUT_BYTE = 11;
constexpr uint32_t PICTURE_RECORD = 556;
constexpr uint32_t NUMBER = 12;
constexpr uint8_t FORM_LIST = 2;
constexpr uint8_t FORM_MATRIX = 3;

uint64_t round4(uint64_t n) {
    return (n + 3) & ~uint64_t{3};
}

// The display width and height at offset of a record, measured again from the token text at
// text when the context asks for it; swapped in memory order either way.
void display_size(ConvWalker& w, uint64_t offset, uint64_t text) {
    const bool to_file = w.direction() == ITEM_CONV_TO_FILE;
    if (!to_file) w.words16(offset, offset + 2);
    const ItemConvMeasure* services = w.measuring();
    const auto measure = services != nullptr ? services->measure_text : nullptr;
    if (measure != nullptr && w.fits(offset, 4)) {
        uint16_t size[2] = {};
        measure(w.data() + text, size[0], size[1]);
        std::copy_n(reinterpret_cast<const uint8_t*>(size), 4, w.data() + offset);
    }
    if (to_file) w.words16(offset, offset + 2);
}

// A result: its value (a number, or a list or matrix reference whose elements follow).
uint64_t walk_result(ConvWalker& w) {
    const uint8_t first = w.byte(0);
    const uint8_t form = (first >> 4) & 0x07;
    uint64_t elements = 0;
    if (form == FORM_LIST) elements = w.u16(2);
    if (form == FORM_MATRIX) elements = uint64_t{w.u16(2)} * w.u16(4);
    const bool error = first >= 0xF0 && w.byte(1) != 0;
    if (!error && (first & 0x80) != 0) elements *= 2;
    w.complexes(0, 1);
    w.words16(24, 38);
    w.numbers(RESULT_HEAD, elements);
    const uint64_t length = RESULT_HEAD + NUMBER * elements;
    const ItemConvMeasure* services = w.measuring();
    const auto refresh = services != nullptr ? services->refresh_result : nullptr;
    if (refresh != nullptr && w.fits(0, length)) {
        refresh(w.data(), static_cast<uint32_t>(length));
    }
    return length;
}

// A strip: two words, its name, then its packed block (in notebook documents walked with the
// layout byte the strip records).
uint64_t walk_strip(ConvWalker& w, bool folv) {
    w.swap16(12);
    w.swap16(14);
    const uint64_t block = round4(STRIP_NAME + w.text_length(STRIP_NAME) + 1);
    const uint8_t layout = w.context().layout;
    if (folv) w.context().layout = w.byte(STRIP_LAYOUT_BYTE);
    const uint64_t length = memfile_convert_strip_items(w, block);
    w.context().layout = layout;
    return block + length;
}

// One record of the type over the walker; answers its length, 0 for a type without a layout.
uint64_t walk_record(ConvWalker& w, uint8_t type, bool folv) {
    switch (type) {
        case TYPE_TEXT:
        case TYPE_COMMENT:
        case TYPE_TEXT_SECOND:
            return round4(w.text_length(0) + 1);
        case TYPE_NATURAL:
        case TYPE_NATURAL_SECOND:
            display_size(w, 0, 4);
            return 4 + round4(w.text_length(4) + 1);
        case TYPE_LINE:
        case TYPE_LINE_SECOND:
            display_size(w, 0, 8);
            w.words16(4, 6);
            return 8 + round4(w.text_length(8) + 1);
        case TYPE_RESULT:
            return walk_result(w);
        case TYPE_SEPARATOR:
            w.fits(0, 4);
            return 4;
        case TYPE_STRIP:
            return walk_strip(w, folv);
        case TYPE_PICTURE:
            if (!folv) return 0;
            for (const uint32_t at : {532u, 536u, 540u}) w.swap32(at);
            w.words16(544, 548);
            return PICTURE_RECORD;
        default:
            return 0;
    }
}

uint8_t entry_type(uint32_t entry) {
    return static_cast<uint8_t>(entry >> ENTRY_TYPE_SHIFT);
}

}  // namespace

void conv_walk_linedoc(ConvWalker& w, bool folv) {
    const uint32_t lines = w.take32(0);
    constexpr uint64_t TABLE = 4;
    if (!w.fits(TABLE, 4 * (uint64_t{lines} + 1))) return;
    if (folv) {
        // Each record runs from its entry's offset up to the next entry's offset.
        for (uint32_t k = 0; k < lines && !w.failed(); ++k) {
            const uint32_t entry = w.take32(TABLE + 4u * k);
            const uint32_t begin = entry & ENTRY_OFFSET_MASK;
            const uint32_t end = w.u32(TABLE + 4u * (k + 1)) & ENTRY_OFFSET_MASK;
            if (end < begin) {
                w.fail();
                return;
            }
            ConvWalker record = w.sub(begin, end - begin);
            walk_record(record, entry_type(entry), true);
        }
        w.swap32(TABLE + 4u * lines);
        return;
    }
    // The history: one record after another, from the first entry's offset.
    uint64_t at = w.u32(TABLE) & ENTRY_OFFSET_MASK;
    bool walking = true;
    for (uint32_t k = 0; k <= lines && !w.failed(); ++k) {
        const uint32_t entry = w.take32(TABLE + 4u * k);
        if (k == lines || !walking) continue;
        const auto type = static_cast<uint8_t>(entry_type(entry) & ~TYPE_SECOND_TEXT);
        ConvWalker record = w.sub(at, w.size() - std::min<uint64_t>(at, w.size()));
        const uint64_t length = walk_record(record, type, false);
        // A type without a layout ends the walk: nothing behind it can be found.
        if (length == 0) walking = false;
        at += length;
    }
}
