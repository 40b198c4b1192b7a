// The conversion of one item: the walker's bounded accesses, the layouts of the fixed records,
// lists, matrices and graph memories, the two passes, and the plain number helpers.
#include "storage/memfile/item_byte_order.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "base/calc_string.h"
#include "storage/mcs_area.h"
#include "storage/memfile/conv_walker.h"

namespace {

// Converts one stored item between file order and memory order by walking its fields.
// memfile_convert_item wraps conv_walk_item and its kind in a callable for conv_run_checked, which
// runs it over a scratch copy in the asked direction and then back, and over the item itself only
// if the copy came back equal. The layouts reach the bytes through ConvWalker, whose bounds checks
// set one failed flag shared by the caller and any sub-walker. Counts that decide how far a layout
// reaches must be read before their own bytes are swapped. The number helpers at the end work on
// bare arrays without those checks.
constexpr uint32_t NUMBER = 12;
constexpr uint32_t COMPLEX = 24;
constexpr uint8_t FORM_LIST = 2;
constexpr uint8_t FORM_MATRIX = 3;
constexpr uint8_t COMPLEX_MARK = 0x80;
constexpr uint8_t ERROR_MARK = 0xF0;

void reverse(uint8_t* p, int n) {
    std::reverse(p, p + n);
}

// The form is bits 4 to 6 of byte 0, so the top bit does not disturb it: 0x20 and 0xA0 both give
// 2. Bytes 0 and 1 are never moved, so a second call takes the same branch and restores the
// number, and the complex mark reads the same before and after a swap.
void swap_number_bytes(uint8_t* n) {
    const uint8_t form = (n[0] >> 4) & 0x07;
    if (form == FORM_LIST) {
        reverse(n + 2, 2);
        reverse(n + 8, 4);
    } else if (form == FORM_MATRIX) {
        reverse(n + 2, 2);
        reverse(n + 4, 2);
        reverse(n + 8, 4);
    }
}

bool carries_complex_mark(const uint8_t* n) {
    // An error value also has the top bit set, so it must be ruled out before the mark is tested.
    // Byte 1 decides: F0 01 is an error value, F0 00 counts as complex.
    const bool error = n[0] >= ERROR_MARK && n[1] != 0;
    return !error && (n[0] & COMPLEX_MARK) != 0;
}

// ---- Layouts
// -------------------------------------------------------------------------------------

// List layout: count at 8, a 32-bit field at 12, count numbers from 16 and, when one of them is
// complex, count imaginary parts behind them.
void walk_list(ConvWalker& w) {
    const uint16_t count = w.take16(8);
    const bool complex = w.numbers(16, count);
    // With count 3 the first parts fill bytes 16 to 51 and the imaginary parts start at 16 + 12 *
    // 3 = 52.
    if (complex) w.numbers(16 + uint64_t{NUMBER} * count, count);
    w.swap32(12);
}

// Matrix layout: rows at 8, columns at 10, a 32-bit field at 12, the elements from 16.
void walk_matrix(ConvWalker& w) {
    const uint16_t rows = w.take16(8);
    const uint16_t columns = w.take16(10);
    // The product stays in 64 bits because 65535 by 65535 elements of 12 bytes overflow 32; a
    // wrapped size could pass the bounds check in numbers.
    const uint64_t count = uint64_t{rows} * columns;
    const bool complex = w.numbers(16, count);
    if (complex) w.numbers(16 + NUMBER * count, count);
    w.swap32(12);
}

// Graph functions' block: 20 entries of 4 bytes (the type word of each), 20 token texts, and
// with layout 1 the 266 words right behind the last text.
void walk_function_block(ConvWalker& w, uint64_t offset) {
    constexpr int FUNCTIONS = 20;
    constexpr int STYLE_WORDS = 266;
    for (int f = 0; f < FUNCTIONS; ++f) w.swap16(offset + 4u * f);
    uint64_t at = offset + 4u * FUNCTIONS;
    // Each text starts right behind the zero byte of the one before, so an empty text still moves
    // on by one byte. After a failure text_length answers 0, which is no position to go on from,
    // so the loop stops.
    for (int f = 0; f < FUNCTIONS && !w.failed(); ++f) at += w.text_length(at) + 1u;
    if (w.context().layout == 1) w.words16(at, at + 2u * (STYLE_WORDS - 1));
}

// Graph memory of @GRAPH: 20 bytes as they are, then 22 numbers (byte 3 zero) or 11, then the
// function block.
void walk_graph_memory(ConvWalker& w) {
    const bool wide = w.byte(3) == 0;
    const uint64_t numbers = wide ? 22 : 11;
    w.numbers(20, numbers);
    // With layout 0 the function block follows the numbers directly: 20 + 22 * 12 = 284, or 20 +
    // 11 * 12 = 152. Layout 1 has 20 more bytes in between, which stay as they are, giving 304 or
    // 172.
    const uint64_t older = w.context().layout == 0 ? 20 : 0;
    w.fits(0, 20);
    walk_function_block(w, (wide ? 304 : 172) - older);
}

// "D_MEM" of @DYNA.
void walk_dyna_memory(ConvWalker& w) {
    w.numbers(16, 1);
    w.numbers(28, 1);
    w.numbers(40, 1);
    // The parts join without gaps: the words end at 60, the 28 complex values of 24 bytes at 732,
    // and the 11 numbers at 864, where the function block starts with layout 0.
    w.words16(52, 58);
    w.complexes(60, 28);
    w.numbers(732, 11);
    walk_function_block(w, w.context().layout == 0 ? 864 : 884);
}

// Records of the extended statistical-graph conditions: the head, five records, a closing word.
struct ExtendedRecords {
    uint32_t record;       // bytes per record
    uint32_t words_to;     // w16 +2 .. +words_to
    uint32_t word32;       // a 32-bit word at +word32, 0 for none
    uint32_t second_from;  // w16 +second_from .. +second_to
    uint32_t second_to;
    uint32_t numbers_at;     // 4 numbers at +numbers_at
    uint32_t closing_words;  // w16 closing .. closing + 2
};

// The two head numbers fill the 24 bytes before the first record. Four numbers of 12 bytes end
// each record, so numbers_at + 48 must equal the record size, and closing_words must be 24 + 5 *
// record; for the 84-byte records that is 36 + 48 = 84 and 444.
void walk_extended(ConvWalker& w, const ExtendedRecords& e) {
    constexpr uint32_t HEAD = 24;
    constexpr int RECORDS = 5;
    w.numbers(0, 2);
    for (int r = 0; r < RECORDS; ++r) {
        const uint64_t at = HEAD + uint64_t{e.record} * r;
        w.words16(at + 2, at + e.words_to);
        if (e.word32 != 0) w.swap32(at + e.word32);
        w.words16(at + e.second_from, at + e.second_to);
        w.numbers(at + e.numbers_at, 4);
    }
    w.words16(e.closing_words, e.closing_words + 2);
}

// "BACKGROU": the words of the path up to its zero word.
void walk_background(ConvWalker& w) {
    // Running off the end without meeting a zero word makes fits note a failure, so an
    // unterminated path is refused. The zero word itself needs no swap, as it reads the same in
    // both orders.
    for (uint64_t at = 0; w.fits(at, 2); at += 2) {
        if (w.u16(at) == 0) return;
        w.swap16(at);
    }
}

}  // namespace

// ---- The walker
// ----------------------------------------------------------------------------------

ConvWalker ConvWalker::sub(uint64_t offset, uint64_t length) {
    // The failed flag is shared by reference, so a part that does not fit refuses the whole item.
    // The empty walker returned here lets the caller carry on, since any access of one byte or
    // more fails its bounds check.
    if (!fits(offset, length)) return ConvWalker(data_, 0, direction_, context_, measure_, failed_);
    return ConvWalker(data_ + offset, static_cast<uint32_t>(length), direction_, context_, measure_,
                      failed_);
}

bool ConvWalker::fits(uint64_t offset, uint64_t length) {
    // Comparing length with size_ - offset avoids offset + length, which could wrap. The first
    // test keeps the subtraction from going below zero. In 40 bytes, 4 at offset 36 fit and 5 do
    // not; a zero length at offset 40 fits.
    if (offset <= size_ && length <= size_ - offset) return true;
    failed_ = true;
    return false;
}

uint8_t ConvWalker::byte(uint64_t offset) {
    return fits(offset, 1) ? data_[offset] : 0;
}

uint16_t ConvWalker::u16(uint64_t offset) {
    if (!fits(offset, 2)) return 0;
    uint8_t b[2];
    std::memcpy(b, data_ + offset, 2);
    // Going to memory, the field is still in file order until it is swapped, so a copy of its
    // bytes is reversed; going to file, it is already in host order. Both hold only before the
    // field is swapped, so a read after swap16 gives the wrong value.
    if (swapping() && direction_ == ITEM_CONV_TO_MEMORY) reverse(b, 2);
    uint16_t v = 0;
    std::memcpy(&v, b, 2);
    return v;
}

uint32_t ConvWalker::u32(uint64_t offset) {
    if (!fits(offset, 4)) return 0;
    uint8_t b[4];
    std::memcpy(b, data_ + offset, 4);
    if (swapping() && direction_ == ITEM_CONV_TO_MEMORY) reverse(b, 4);
    uint32_t v = 0;
    std::memcpy(&v, b, 4);
    return v;
}

void ConvWalker::swap16(uint64_t offset) {
    // The bounds are checked first, so a field outside the item is noted even in a context that
    // does not swap.
    if (fits(offset, 2) && swapping()) reverse(data_ + offset, 2);
}

void ConvWalker::swap32(uint64_t offset) {
    if (fits(offset, 4) && swapping()) reverse(data_ + offset, 4);
}

uint16_t ConvWalker::take16(uint64_t offset) {
    const uint16_t v = u16(offset);
    swap16(offset);
    return v;
}

uint32_t ConvWalker::take32(uint64_t offset) {
    const uint32_t v = u32(offset);
    swap32(offset);
    return v;
}

void ConvWalker::words16(uint64_t first, uint64_t last) {
    // last is the start of the last word, not its end, hence the + 2: words16(24, 92) covers 70
    // bytes, or 35 words. An empty range is skipped without a failure.
    if (last < first || !fits(first, last - first + 2)) return;
    for (uint64_t at = first; at <= last; at += 2) swap16(at);
}

bool ConvWalker::numbers(uint64_t offset, uint64_t count) {
    // One check covers the whole run, so the loop can use raw pointers. If the run does not fit,
    // none of its numbers is changed.
    if (!fits(offset, NUMBER * count)) return false;
    bool complex = false;
    for (uint64_t i = 0; i < count; ++i) {
        uint8_t* n = data_ + offset + NUMBER * i;
        complex = complex || carries_complex_mark(n);
        if (swapping()) swap_number_bytes(n);
    }
    return complex;
}

bool ConvWalker::complexes(uint64_t offset, uint64_t count) {
    if (!fits(offset, COMPLEX * count)) return false;
    bool complex = false;
    // numbers stands before the || so that it runs for every value; the other way round, the first
    // complex mark would stop the rest from being swapped. Only the first 12 bytes of each 24 are
    // converted.
    for (uint64_t i = 0; i < count; ++i) complex = numbers(offset + COMPLEX * i, 1) || complex;
    return complex;
}

uint32_t ConvWalker::text_length(uint64_t offset) {
    uint64_t at = offset;
    while (fits(at, 1)) {
        const uint8_t b = data_[at];
        if (b == 0) return static_cast<uint32_t>(at - offset);
        // The byte after a lead byte is skipped unread, so a zero there does not end the text:
        // lead byte, 0, one plain byte, 0 gives length 3.
        at += str_is_lead_byte(b) != 0 ? 2 : 1;
    }
    return 0;
}

// ---- Layouts by kind
// -----------------------------------------------------------------------------

void conv_walk_item(ConvWalker& w, ItemConvKind kind) {
    // Fixed offsets below are not checked against the size beforehand: an item too short for its
    // layout fails in the walker, while bytes beyond the layout stay unchanged.
    if ((kind & ITEM_CONV_KEEP) != 0) return;
    switch (kind) {
        case CONV_ALPHA_ONE:
            w.complexes(0, 1);
            break;
        case CONV_ALPHAMEM:
            w.complexes(0, 29);
            break;
        case CONV_GFUNC:
        case CONV_GFUNC_OTHER:
        case CONV_COM:
        case CONV_CONICS:
            w.words16(0, 0);
            break;
        case CONV_LIST:
        case CONV_LIST0:
        case CONV_STATV:
        case CONV_STAT_LIST:
        case CONV_PGRAPH:
            walk_list(w);
            break;
        case CONV_VWIN:
        case CONV_VWINR:
        case CONV_VMEM:
        case CONV_PREVWIN:
        case CONV_ORIGVWIN:
            w.numbers(0, 11);
            break;
        case CONV_FACTOR:
        case CONV_EQUA:
            w.numbers(0, 2);
            break;
        case CONV_MATRIX:
        case CONV_POLYCOEF:
        case CONV_POLYRSLT:
        case CONV_SIMLCOEF:
        case CONV_SIMLRSLT:
        case CONV_GRAPHTBL:
        case CONV_RECURTBL:
        case CONV_MAT_ANS:
        case CONV_POLYMULT:
            walk_matrix(w);
            break;
        case CONV_REV2:
            w.words16(0, 2);
            break;
        case CONV_PLOT:
            for (uint64_t at = 0; at < 16; at += 4) w.swap32(at);
            break;
        case CONV_APLWORK:
        case CONV_RECUR:
            w.numbers(0, 14);
            break;
        case CONV_RUNMAT:
        case CONV_RUNMAT_OTHER:
            conv_walk_linedoc(w, false);
            break;
        case CONV_FOLV:
            conv_walk_linedoc(w, true);
            break;
        case CONV_G_CND:
            w.numbers(0, 2);
            // The 35 words start right behind the two numbers, at 2 * 12 = 24.
            w.words16(24, 92);
            break;
        case CONV_C_CND:
            w.words16(0, 10);
            break;
        case CONV_STAT_OTHER:
            w.words16(0, 34);
            w.numbers(36, 23);
            break;
        case CONV_GRAPH_MEMORY:
            walk_graph_memory(w);
            break;
        case CONV_D_MEM:
            walk_dyna_memory(w);
            break;
        case CONV_DYNA:
            w.numbers(0, 3);
            w.words16(36, 42);
            break;
        case CONV_TABLE:
            w.numbers(0, 3);
            break;
        case CONV_FINANCE:
            w.numbers(0, 19);
            w.words16(228, 250);
            break;
        case CONV_SHEET_SG_CND:
        case CONV_PICTPLT_SG_CND:
            w.numbers(0, 2);
            w.words16(24, 182);
            break;
        case CONV_SHEET_SC_CND:
        case CONV_PICTPLT_SC_CND:
            w.words16(0, 40);
            break;
        case CONV_SHEET:
            conv_walk_sheet(w);
            break;
        case CONV_STATAPX:
            w.words16(0, 4);
            // Bytes 6 and 7 lie between the two runs of words and are left alone. The second run
            // ends at 48, where the 12 numbers begin, and these end at 192.
            w.words16(8, 46);
            w.numbers(48, 12);
            w.words16(192, 194);
            break;
        case CONV_G_CNDEX:
            walk_extended(w, ExtendedRecords{84, 14, 0, 32, 34, 36, 444});
            break;
        case CONV_SHEET_SG_CDX:
            walk_extended(w, ExtendedRecords{204, 50, 72, 76, 154, 156, 1044});
            break;
        case CONV_PICTPLT_SG_CDX:
            walk_extended(w, ExtendedRecords{200, 52, 68, 72, 150, 152, 1024});
            break;
        case CONV_BACKGROUND:
            walk_background(w);
            break;
        case CONV_LIST_ATTR:
        case CONV_DCLIST:
            // Only the second word is swapped; the first two bytes stay as they are.
            w.words16(2, 2);
            break;
        case CONV_MDFYSTEP:
            w.numbers(0, 1);
            break;
        default:
            break;  // no layout: unchanged
    }
}

// ---- The checked conversion
// ----------------------------------------------------------------------

bool conv_run_checked(uint8_t* data, uint32_t size, int direction, ItemConvContext& context,
                      void (*walk)(ConvWalker&, const void*), const void* argument) {
    // Items live in main memory, and packed blocks are built in one of its pages: nothing
    // converted is larger than the area.
    static uint8_t scratch[MCS_AREA_SIZE];
    // The scratch area is one static buffer, so a walk must not call conv_run_checked again: the
    // inner run would overwrite the copy being tested.
    if (data == nullptr || size > sizeof scratch) return false;
    std::memcpy(scratch, data, size);
    bool failed = false;
    // The directions are 0 and 1, so 1 - direction is the way back.
    for (const int way : {direction, 1 - direction}) {
        // Each pass gets its own copy of the context, so a layout or flag that a walk changes
        // reaches neither the way back nor the caller. Measuring is off, as recomputed sizes would
        // spoil the comparison.
        ItemConvContext trial = context;
        trial.flags &= ~ITEM_CONV_MEASURE;
        ConvWalker w(scratch, size, way, trial, false, failed);
        walk(w, argument);
        if (failed) return false;
    }
    // Catches overlaps that stay inside the item. Swapping words at 0 and 1 of A B C gives B C A,
    // and the same walk back gives C A B, not A B C.
    if (std::memcmp(scratch, data, size) != 0) return false;
    const uint8_t layout = context.layout;
    ConvWalker w(data, size, direction, context, true, failed);
    walk(w, argument);
    // A walk may set the layout as it goes, so the caller's value is put back for the next item.
    context.layout = layout;
    return !failed;
}

uint32_t memfile_convert_item(uint8_t* data, uint32_t size, ItemConvKind kind, int direction,
                              ItemConvContext& context) {
    // A kept item returns the flagged word as it stands. Nothing here clears it, so a context used
    // for several items still shows an earlier refusal.
    if ((kind & ITEM_CONV_KEEP) != 0) return context.flagged;
    // The lambda captures nothing, since conv_run_checked takes a plain function pointer; the kind
    // travels as the untyped argument and must outlive the call.
    const auto walk = [](ConvWalker& w, const void* k) {
        conv_walk_item(w, *static_cast<const ItemConvKind*>(k));
    };
    if (!conv_run_checked(data, size, direction, context, walk, &kind)) context.flagged = 1;
    return context.flagged;
}

uint32_t memfile_convert_item_at(uint8_t* data, uint32_t size, ItemConvKind kind, int direction) {
    ItemConvContext context;
    return memfile_convert_item(data, size, kind, direction, context);
}

// ---- Numbers
// -------------------------------------------------------------------------------------

void memfile_number_swap(BcdNumber& number) {
    swap_number_bytes(number.bytes);
}

void memfile_complex_swap(CalcValue& value) {
    swap_number_bytes(value.bytes);
}

bool memfile_convert_reals(uint8_t* data, const ItemConvContext& context, uint32_t count) {
    bool complex = false;
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t* n = data + NUMBER * i;
        // The mark is looked at whether or not the context swaps, so the result can be used to ask
        // about the numbers alone.
        complex = complex || carries_complex_mark(n);
        if ((context.flags & ITEM_CONV_SWAP) != 0) swap_number_bytes(n);
    }
    return complex;
}

bool memfile_convert_complexes(uint8_t* data, const ItemConvContext& context, uint32_t count) {
    bool complex = false;
    for (uint32_t i = 0; i < count; ++i) {
        // The call comes before the || so that a mark already found does not skip the conversion
        // of later values.
        complex = memfile_convert_reals(data + COMPLEX * i, context, 1) || complex;
    }
    return complex;
}

void memfile_swap16_array(uint8_t* data, uint32_t count) {
    // count is in words, not bytes: 3 covers bytes 0 to 5.
    for (uint32_t i = 0; i < count; ++i) reverse(data + 2 * i, 2);
}

void memfile_swap32_array(uint8_t* data, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) reverse(data + 4 * i, 4);
}
