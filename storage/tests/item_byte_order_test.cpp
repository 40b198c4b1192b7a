// The byte order of items: the kind lookup, byte images of converted items (big-endian fields
// where the layouts say, numbers unchanged except the counts and positions of references), a
// round trip of every kind, items whose own counts reach outside them (refused and left as
// they were), packed blocks with their folder records, and random inputs through the fuzzing
// entry.
#include "storage/memfile/item_byte_order.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "storage/fuzz/byte_order_entry.h"
#include "storage/tests/item_test_support.h"

using namespace item_test;

namespace {

// An item image built field by field in memory order.
struct Image {
    // The image so far. Gaps between written fields are zero, and its length is the item size the
    // tests pass to the converter.
    Bytes b;

    // Starts with the given number of zero bytes. A size is passed where the item must be longer
    // than its last written field, such as the 12 bytes of a reference.
    explicit Image(size_t size = 0) : b(size, 0) {}
    // Stores the value in the host's own byte order through memcpy, so odd offsets are allowed
    // too. On a little-endian host u16(8, 3) leaves 03 00 at 8, which the file image must show as
    // 00 03.
    Image& u16(size_t at, uint16_t v) {
        grow(at + 2);
        std::memcpy(b.data() + at, &v, 2);
        return *this;
    }
    Image& u32(size_t at, uint32_t v) {
        grow(at + 4);
        std::memcpy(b.data() + at, &v, 4);
        return *this;
    }
    Image& bytes(size_t at, const Bytes& v) {
        grow(at + v.size());
        std::copy(v.begin(), v.end(), b.begin() + static_cast<long>(at));
        return *this;
    }
    // Copies the terminating zero as well, so "HI" takes three bytes. Padding up to the next field
    // comes from the later write that grows the image.
    Image& text(size_t at, const char* t) { return bytes(at, Bytes(t, t + std::strlen(t) + 1)); }
    // Extends with zeros and never shrinks, so fields may be written in any order and a later
    // write may overlay an earlier one.
    void grow(size_t n) {
        if (b.size() < n) b.resize(n, 0);
    }
};

// Builds the expected file bytes by shifting, independent of the host's order, so the expectation
// does not share the method of the code under test.
Bytes be16(uint16_t v) {
    return {static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
}
Bytes be32(uint32_t v) {
    return {static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16),
            static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
}

// A list reference as a 12-byte number: mark, count at 2, block position at 8.
Bytes list_reference(uint16_t count, uint32_t position) {
    // Bytes 1 and 4 to 7 stay zero. The count and the position are in memory order here; the tests
    // look for them turned round at 2 and 8.
    Image i(12);
    i.b[0] = 0x20;
    i.u16(2, count).u32(8, position);
    return i.b;
}

// Converts to file order and back, checking that the round trip restores every byte; answers
// the file image.
Bytes round_trip(const Bytes& item, ItemConvKind kind) {
    // Works on a copy, because the converter changes the bytes in place and the original is needed
    // for the comparison at the end.
    Bytes file = item;
    EXPECT_EQ(memfile_convert_item_at(file.data(), static_cast<uint32_t>(file.size()), kind,
                                      ITEM_CONV_TO_FILE),
              0u)
        << std::hex << kind;
    // The way back starts from the converted bytes. A field turned in one direction but missed in
    // the other shows up as a difference from the original item.
    Bytes back = file;
    EXPECT_EQ(memfile_convert_item_at(back.data(), static_cast<uint32_t>(back.size()), kind,
                                      ITEM_CONV_TO_MEMORY),
              0u);
    EXPECT_EQ(back, item) << std::hex << kind;
    return file;
}

// A refused item: flagged, and not a byte changed in either direction.
void expect_refused(const Bytes& item, ItemConvKind kind) {
    // Both directions are tried because counts are read in a different order in each: a count that
    // reaches too far in memory order must be refused, and so must the same bytes read as a file
    // image.
    for (const int direction : {ITEM_CONV_TO_FILE, ITEM_CONV_TO_MEMORY}) {
        Bytes copy = item;
        // A new context for each direction, so the flagged count of 1 belongs to this one call.
        ItemConvContext context;
        EXPECT_EQ(memfile_convert_item(copy.data(), static_cast<uint32_t>(copy.size()), kind,
                                       direction, context),
                  1u)
            << std::hex << kind;
        EXPECT_EQ(context.flagged, 1u);
        EXPECT_EQ(copy, item);
    }
}

// Three elements behind a 16-byte header: real parts at 16, 28 and 40, then imaginary parts at 52,
// 64 and 76, 88 bytes in all. The imaginary part of element 2 is at 16 + 12 * (3 + 1) = 64, where
// the reference is put.
Bytes sample_list() {
    Image i;
    i.text(0, "AB").u16(8, 3).u32(12, 0x01020304);
    i.bytes(16, bytes_of(number(1)));
    Bytes c = bytes_of(number(2));
    // The top bit of the first byte marks the element as complex. Without it the list would end at
    // 52 and the reference at 64 would not be converted.
    c[0] |= 0x80;
    i.bytes(28, c).bytes(40, bytes_of(number(3)));
    i.bytes(52, zero12()).bytes(64, list_reference(5, 0x11223344)).bytes(76, zero12());
    return i.b;
}

}  // namespace

// The answer depends on all three inputs: @SG_CDX gives 0x3F in @SSHEET but 0x4D in @PICTPLT, and
// the type 0x8A gives a list kind in main but 0x8000 in MYFOLDER. Names sharing a prefix are
// listed side by side, such as VWIN, VWINR and VMEM3, since a looser match would confuse them.
TEST(ItemConvKindLookup, ByFolderNameAndType) {
    struct Case {
        const char* item;
        const char* folder;
        uint8_t type;
        ItemConvKind kind;
    };
    const Case cases[] = {
        {"ALPHAMEM", "$GLOBAL", 0, 0x3A},    {"OTHER", "$GLOBAL", 0, 0x8000},
        {"PROG", "system", 0xC7, 0x8002},    {"GCOLOR", "main", 0xC8, 0x8041},
        {"1", "main", 0xC8, 0x03},           {"VWINR", "main", 0x8A, 0x10},
        {"VWIN", "main", 0x8A, 0x0F},        {"VMEM3", "main", 0x8A, 0x11},
        {"0LIST0", "main", 0x8A, 0x0B},      {"STATV0", "main", 0x8A, 0x0C},
        {"DCLIST12", "main", 0x8A, 0x47},    {"C1LIST1", "main", 0x8A, 0x46},
        {"1LIST1", "main", 0x8A, 0x0A},      {"CSTAT1", "main", 0x8A, 0x46},
        {"PGRAPH1", "main", 0x8A, 0x49},     {"STAT1", "main", 0x8A, 0x0A},
        {"MAT_ANS", "main", 0x8C, 0x3B},     {"MAT_A", "main", 0x8C, 0x13},
        {"RECURTBL", "main", 0x8C, 0x19},    {"FMEM\x03", "main", 0x85, 0x8008},
        {"STR12", "main", 0x85, 0x8040},     {"BACKGROU", "main", 0x85, 0x45},
        {"MISC", "main", 0x85, 0x8009},      {"CLIP", "@REV2", 0xCD, 0x8005},
        {"COL_CLIP", "@REV2", 0xCD, 0x44},   {"CAPT1", "@REV2", 0xCD, 0x1B},
        {"COMGRAPH", "@APLWORK", 0, 0x801F}, {"COM1", "@APLWORK", 0, 0x20},
        {"WORK", "@APLWORK", 0, 0x23},       {"REPLAY", "@RUNMAT", 0, 0x8024},
        {"HIST", "@RUNMAT", 0, 0x25},        {"G_CNDEX", "@STAT", 0, 0x3E},
        {"D_MEMG", "@DYNA", 0, 0x802C},      {"@SG_CDX", "@SSHEET", 0, 0x3F},
        {"@SG_CDX", "@PICTPLT", 0, 0x4D},    {"SETUP", "@PICTPLT", 0, 0x804E},
        {"ANY", "@FOLV", 0, 0x36},           {"ANY", "MYFOLDER", 0x8A, 0x8000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(memfile_item_kind(c.item, c.folder, c.type), c.kind) << c.folder << "/" << c.item;
    }
}

TEST(ItemByteOrder, ListImage) {
    const Bytes item = sample_list();
    const Bytes file = round_trip(item, CONV_LIST);
    EXPECT_EQ(slice_of(file, 0, 8), slice_of(item, 0, 8));
    EXPECT_EQ(slice_of(file, 8, 2), be16(3));
    EXPECT_EQ(slice_of(file, 12, 4), be32(0x01020304));
    EXPECT_EQ(slice_of(file, 16, 36), slice_of(item, 16, 36));  // plain numbers keep their digits
    // The imaginary parts are walked because element 2 is complex.
    EXPECT_EQ(slice_of(file, 64 + 2, 2), be16(5));
    EXPECT_EQ(slice_of(file, 64 + 8, 4), be32(0x11223344));

    // Without the swap bit nothing changes, header included.
    Bytes same = item;
    // The default context swaps, as the refusal and graph memory tests rely on; here the flags are
    // cleared to show that the swap is switched by them and not by the kind.
    ItemConvContext plain;
    plain.flags = 0;
    EXPECT_EQ(memfile_convert_item(same.data(), static_cast<uint32_t>(same.size()), CONV_LIST,
                                   ITEM_CONV_TO_FILE, plain),
              0u);
    EXPECT_EQ(same, item);
}

TEST(ItemByteOrder, RealListLeavesItsTailAlone) {
    Image i;
    // One real element ends the list at 16 + 12 = 28. The 12 bytes behind it look like a reference
    // on purpose: a walk that went on to imaginary parts would turn the count at 30.
    i.u16(8, 1).bytes(16, bytes_of(number(1))).bytes(28, list_reference(2, 7));  // slack
    const Bytes file = round_trip(i.b, CONV_LIST);
    EXPECT_EQ(slice_of(file, 28, 12), list_reference(2, 7));
}

TEST(ItemByteOrder, NumbersAndReferences) {
    // The first byte of a number decides what is turned. A plain number has nothing to turn, 0xB0
    // has two words at 2 and 4 and a 32-bit position at 8, and 0xF0 keeps its bytes.
    BcdNumber plain = number(7);
    const BcdNumber before = plain;
    memfile_number_swap(plain);
    EXPECT_EQ(std::memcmp(plain.bytes, before.bytes, 12), 0);
    BcdNumber matrix{};
    // The dimensions are set in their second bytes, 3 and 5, and so must arrive in 2 and 4. The
    // position's byte 8 moves to 11, the far end of the four bytes.
    matrix.bytes[0] = 0xB0;
    matrix.bytes[3] = 2;
    matrix.bytes[5] = 3;
    matrix.bytes[8] = 0x44;
    memfile_number_swap(matrix);
    EXPECT_EQ(matrix.bytes[2], 2);
    EXPECT_EQ(matrix.bytes[4], 3);
    EXPECT_EQ(matrix.bytes[11], 0x44);
    BcdNumber error{};
    error.bytes[0] = 0xF0;
    error.bytes[1] = 4;
    error.bytes[3] = 9;
    memfile_number_swap(error);
    EXPECT_EQ(error.bytes[3], 9);
}

TEST(ItemByteOrder, MatrixImage) {
    Image i;
    // Two rows and two columns give four cells of 12 bytes from 16 on, 64 bytes in all. The cells
    // are plain numbers, so the header fields at 8, 10 and 12 are what changes.
    i.u16(8, 2).u16(10, 2).u32(12, 0xA0B0C0D0);
    for (uint16_t k = 0; k < 4; ++k) i.bytes(16 + 12 * k, bytes_of(number(k)));
    const Bytes file = round_trip(i.b, CONV_MAT_ANS);
    EXPECT_EQ(slice_of(file, 8, 4), Bytes({0, 2, 0, 2}));
    EXPECT_EQ(slice_of(file, 12, 4), be32(0xA0B0C0D0));
    EXPECT_EQ(slice_of(file, 16, 48), slice_of(i.b, 16, 48));
}

TEST(ItemByteOrder, FixedRecords) {
    Image g;  // G_CND: two numbers, then 35 words from 24
    g.bytes(0, list_reference(1, 2)).bytes(12, bytes_of(number(0)));
    // The last word is at 24 + 2 * 34 = 92 and holds 0x100 + 34 = 0x122; the two bytes at 94 lie
    // behind the words and keep their place.
    for (uint16_t w = 0; w < 35; ++w) g.u16(24 + 2 * w, static_cast<uint16_t>(0x100 + w));
    g.grow(96);
    Bytes file = round_trip(g.b, CONV_G_CND);
    EXPECT_EQ(slice_of(file, 24, 2), be16(0x100));
    EXPECT_EQ(slice_of(file, 92, 2), be16(0x122));
    EXPECT_EQ(slice_of(file, 94, 2), slice_of(g.b, 94, 2));
    EXPECT_EQ(slice_of(file, 2, 2), be16(1));

    Image c(12);  // C_CND: six words
    for (uint16_t w = 0; w < 6; ++w) c.u16(2 * w, static_cast<uint16_t>(w + 20));
    file = round_trip(c.b, CONV_C_CND);
    EXPECT_EQ(slice_of(file, 0, 2), be16(20));
    EXPECT_EQ(slice_of(file, 10, 2), be16(25));

    Image x(448);  // G_CNDEX: words +2..+14 and +32..+34 of each record, the closing word 444
    // Five records of 84 bytes run from 24 to 444. The fields hit the first record at +2 and +16
    // and the last one at +34, so both the stride and the gap between the word groups are tested.
    // At 444 a word is turned and not four bytes: 32 becomes 0, 32, 0, 0.
    x.u16(24 + 2, 0x1234).u16(24 + 84 * 4 + 34, 0x5678).u16(24 + 16, 0x9ABC).u32(444, 32);
    file = round_trip(x.b, CONV_G_CNDEX);
    EXPECT_EQ(slice_of(file, 26, 2), be16(0x1234));
    EXPECT_EQ(slice_of(file, 24 + 84 * 4 + 34, 2), be16(0x5678));
    EXPECT_EQ(slice_of(file, 40, 2), slice_of(x.b, 40, 2));  // +16 is not a word of the layout
    EXPECT_EQ(slice_of(file, 444, 4), Bytes({0, 32, 0, 0}));

    Image plot(16);
    plot.u32(0, 1).u32(12, 0x01020304);
    file = round_trip(plot.b, CONV_PLOT);
    EXPECT_EQ(slice_of(file, 12, 4), be32(0x01020304));

    // Kinds without a layout and kept kinds stay as they are.
    for (const ItemConvKind kind : {ItemConvKind{0x05}, ItemConvKind{0x32}, ItemConvKind{0x8024}}) {
        // The converter answers 0 for these kinds too: having nothing to turn is not a refusal.
        EXPECT_EQ(round_trip(plot.b, kind), plot.b);
    }
}

TEST(ItemByteOrder, BackgroundLinkUpToItsZeroWord) {
    Image link;
    // The link is a run of 16-bit characters. The zero word at 4 ends it, so the x at 6 is left in
    // memory order.
    link.u16(0, '\\').u16(2, 'f').u16(4, 0).u16(6, 'x');
    Bytes file = round_trip(link.b, CONV_BACKGROUND);
    EXPECT_EQ(slice_of(file, 0, 4), Bytes({0, '\\', 0, 'f'}));
    EXPECT_EQ(slice_of(file, 6, 2), slice_of(link.b, 6, 2));
    Image empty;
    // A zero first word means an empty link, and the character behind it must stay.
    empty.u16(0, 0).u16(2, 'a');
    EXPECT_EQ(round_trip(empty.b, CONV_BACKGROUND), empty.b);
}

TEST(ItemByteOrder, GraphMemory) {
    // The two layouts differ in where the 20 fields start and in the words behind the texts, and
    // the item bytes do not tell them apart: the context has to carry the layout.
    for (const uint8_t layout : {1, 0}) {
        Image g;
        g.b.assign(20, 0x55);
        g.b[3] = 1;  // eleven numbers
        for (int k = 0; k < 11; ++k) g.bytes(20 + 12 * k, bytes_of(number(1)));
        // Eleven numbers from 20 end at 20 + 132 = 152. Layout 0 has its fields right there;
        // layout 1 has 20 more bytes in between, hence 172.
        const size_t block = layout == 1 ? 172 : 152;
        for (int f = 0; f < 20; ++f) g.u16(block + 4 * f, static_cast<uint16_t>(264 + f));
        size_t at = block + 80;
        // The first text is four bytes long because 7F 00 is one character. Taking that zero for
        // the end would count B as a second text and shift the end of the twenty. With 19 texts of
        // two bytes behind it, they end at block + 122.
        g.bytes(at, {0x7F, 0x00, 'B', 0});  // a lead byte keeps its zero second byte
        at += 4;
        for (int f = 1; f < 20; ++f, at += 2) g.bytes(at, {'A', 0});
        if (layout == 1) {
            for (int w = 0; w < 266; ++w) g.u16(at + 2 * w, static_cast<uint16_t>(w));
        }
        Bytes file = g.b;
        ItemConvContext context;
        context.layout = layout;
        ASSERT_EQ(memfile_convert_item(file.data(), static_cast<uint32_t>(file.size()),
                                       CONV_GRAPH_MEMORY, ITEM_CONV_TO_FILE, context),
                  0u);
        EXPECT_EQ(slice_of(file, block, 2), be16(264));
        EXPECT_EQ(slice_of(file, block + 4 * 19, 2), be16(283));
        EXPECT_EQ(slice_of(file, 0, 20), slice_of(g.b, 0, 20));
        if (layout == 1) {
            EXPECT_EQ(slice_of(file, at + 2, 2), be16(1));
        }
        // The same context serves the way back, so the layout stays the same while the flag starts
        // from zero.
        context.flagged = 0;
        ASSERT_EQ(memfile_convert_item(file.data(), static_cast<uint32_t>(file.size()),
                                       CONV_GRAPH_MEMORY, ITEM_CONV_TO_MEMORY, context),
                  0u);
        EXPECT_EQ(file, g.b);
    }
}

TEST(ItemByteOrder, HistoryResultWithAListReference) {
    Image h;
    h.u32(0, 2);
    // The low part of a table entry is the offset of its line, here 16 and 20, and the top byte
    // tells an input line from a result. The entries must be read in the right order before the
    // lines can be found, in whichever direction the conversion goes.
    h.u32(4, 0x81000010).u32(8, 0x04000014).u32(12, 0);
    h.text(16, "12");  // an input line: three bytes, rounded to four
    // The result's head is 44 bytes, starting with the reference and holding words at +24 and +38.
    // The reference counts 2, so two numbers follow at +44 and +56 and must keep their digits.
    h.bytes(20, list_reference(2, 0xCAFE)).u16(20 + 24, 0x0102).u16(20 + 38, 0x0304);
    h.bytes(20 + 44, bytes_of(number(1))).bytes(20 + 56, bytes_of(number(2)));
    const Bytes file = round_trip(h.b, CONV_RUNMAT);
    EXPECT_EQ(slice_of(file, 0, 4), be32(2));
    EXPECT_EQ(slice_of(file, 8, 4), be32(0x04000014));
    EXPECT_EQ(slice_of(file, 20 + 2, 2), be16(2));
    EXPECT_EQ(slice_of(file, 20 + 8, 4), be32(0xCAFE));
    EXPECT_EQ(slice_of(file, 20 + 24, 2), be16(0x0102));
    EXPECT_EQ(slice_of(file, 20 + 38, 2), be16(0x0304));
    EXPECT_EQ(slice_of(file, 20 + 44, 24), slice_of(h.b, 20 + 44, 24));
}

TEST(ItemByteOrder, NotebookDocumentWithAStrip) {
    // Line 0: a text at 16; line 1: a strip at 20 whose packed block holds folder main with
    // the list 1LIST1; the end entry at 132.
    Image d;
    // The offsets nest: the strip at 20 has its packed block at 40, the record at 44, the folder
    // at 68, its directory at 84 and the list at 104, ending at 132. The sizes must agree, as
    // later parts are found through them.
    d.u32(0, 2).u32(4, 0x81000010).u32(8, 0x06000014).u32(12, 132);
    d.text(16, "HI");
    const size_t strip = 20;
    d.b.resize(strip + 12, 0);
    d.b[strip + 11] = 1;  // the strip's layout byte
    d.u16(strip + 12, 0x0A0B).u16(strip + 14, 0x0C0D).text(strip + 16, "S");
    const size_t block = strip + 20;
    d.u32(block, 1);
    const size_t record = block + 4;
    // The record's total is 24 bytes of record and snapshot, 16 of folder head and 48 of folder
    // contents: 88, which ends exactly at 132.
    d.u32(record, 88).u32(record + 4, 8).u16(record + 8, 1).u16(record + 10, 1024);
    d.u16(record + 12, 0x8003).u16(record + 14, 0x0102);
    d.bytes(record + 16, Bytes(8, 0x77));  // the snapshot, big-endian already
    const size_t folder = record + 24;
    d.text(folder, "main").u16(folder + 10, 1).u32(folder + 12, 48);
    const size_t dir = folder + 16;
    // The item's offset of 20 counts from the directory, just past its single 20-byte entry. Its
    // size of 28 is a list header and one number, and 20 + 28 gives the folder's 48.
    d.text(dir, "1LIST1").u32(dir + 8, 20).u32(dir + 12, 28);
    d.grow(dir + 20);
    // The type byte goes into the kind lookup together with the folder and item names; it is what
    // lets 1LIST1 be converted as a list inside the block.
    d.b[dir + 16] = 0x8A;
    d.u16(dir + 20 + 8, 1).bytes(dir + 20 + 16, list_reference(9, 1));
    ASSERT_EQ(d.b.size(), 132u);
    const Bytes file = round_trip(d.b, CONV_FOLV);
    EXPECT_EQ(slice_of(file, 12, 4), be32(132));
    EXPECT_EQ(slice_of(file, strip + 12, 2), be16(0x0A0B));
    EXPECT_EQ(slice_of(file, record, 4), be32(88));
    EXPECT_EQ(slice_of(file, record + 10, 2), be16(1024));
    EXPECT_EQ(slice_of(file, record + 14, 2), be16(0x0102));
    EXPECT_EQ(slice_of(file, record + 16, 8), Bytes(8, 0x77));
    EXPECT_EQ(slice_of(file, folder + 12, 4), be32(48));
    EXPECT_EQ(slice_of(file, dir + 12, 4), be32(28));
    EXPECT_EQ(slice_of(file, dir + 20 + 8, 2), be16(1));
    EXPECT_EQ(slice_of(file, dir + 20 + 16 + 2, 2), be16(9));

    // The end entry placed before its record's start is refused.
    Image bad = d;
    bad.u32(12, 10);
    expect_refused(bad.b, CONV_FOLV);
    // A packed block whose total runs past the document.
    bad = d;
    // The record starts at 44, so a total of 500 would end at 544 in a document of 132 bytes. The
    // whole document is left as it was, not just the strip.
    bad.u32(record, 500);
    expect_refused(bad.b, CONV_FOLV);
}

TEST(ItemByteOrder, Spreadsheet) {
    Image s;
    s.b.assign(2, 0);
    s.b[1] = 1;  // the attribute part with its trailer
    s.u16(2, 1).u16(4, 0).u16(6, 1).u32(8, 152).u32(12, 0);
    // The first size, 152, covers the 128 bytes at 24 and two cells of 12 bytes, which brings the
    // next part to 176.
    s.u32(16, 152).u32(20, 10);
    s.bytes(24, Bytes(128, 0xFF)).bytes(24 + 128, list_reference(3, 4));
    s.bytes(24 + 140, bytes_of(number(1)));
    s.u32(176, 3).u16(180, 0x1111).u16(182, 0x2222).u16(184, 0x3333);
    s.u32(188, 0xAAAA0001).u32(204, 0xBBBB0001);
    // The trailer is read from the end of the item: the two sizes of 16 count back from 220 over
    // the blocks at 204 and 188. That is why the 400 below reaches before the item's start.
    s.u32(220, 1).u32(224, 1).u32(228, 16).u32(232, 16);
    ASSERT_EQ(s.b.size(), 236u);
    const Bytes file = round_trip(s.b, CONV_SHEET);
    EXPECT_EQ(slice_of(file, 2, 6), Bytes({0, 1, 0, 0, 0, 1}));
    EXPECT_EQ(slice_of(file, 20, 4), be32(10));
    EXPECT_EQ(slice_of(file, 24, 128), Bytes(128, 0xFF));
    EXPECT_EQ(slice_of(file, 24 + 128 + 2, 2), be16(3));
    EXPECT_EQ(slice_of(file, 176, 4), be32(3));
    EXPECT_EQ(slice_of(file, 184, 2), be16(0x3333));
    EXPECT_EQ(slice_of(file, 188, 4), be32(0xAAAA0001));
    EXPECT_EQ(slice_of(file, 204, 4), be32(0xBBBB0001));
    EXPECT_EQ(slice_of(file, 232, 4), be32(16));

    Image bad = s;
    bad.u32(20, 300);  // a cell block past the end
    expect_refused(bad.b, CONV_SHEET);
    bad = s;
    bad.u32(228, 400);  // a trailer block before the item's start
    expect_refused(bad.b, CONV_SHEET);
}

TEST(ItemByteOrder, CountsReachingOutsideTheItemAreRefused) {
    Bytes list = sample_list();
    // 100 elements would need 16 + 100 * 12 = 1216 bytes.
    std::memcpy(list.data() + 8, "\x64\x00", 2);  // 100 elements in 88 bytes
    expect_refused(list, CONV_LIST);
    Image m;
    // 300 by 300 cells of 12 bytes would take 1080000 bytes, while the item has 28. The product of
    // the two counts also exceeds 16 bits.
    m.u16(8, 300).u16(10, 300).bytes(16, bytes_of(number(1)));
    expect_refused(m.b, CONV_MATRIX);
    Image h;
    h.u32(0, 0x10000000);  // a line table larger than the item
    expect_refused(h.b, CONV_RUNMAT);
    Image r;
    // The result line starts at 8, as its entry says, and its reference counts 900 elements in an
    // item of 20 bytes.
    r.u32(0, 1).u32(4, 0x04000008).u32(8, 0).bytes(8, list_reference(900, 0));
    expect_refused(r.b, CONV_RUNMAT);
    Image text(300);  // a graph memory whose texts never end
    text.b.assign(300, 'A');
    // Selects the eleven numbers, so the texts start at 232 or 252, depending on the layout. Both
    // are inside the 300 bytes, so the search for a closing zero begins and then runs out of item.
    text.b[3] = 1;
    expect_refused(text.b, CONV_GRAPH_MEMORY);
}

TEST(ItemByteOrder, PackedBlockOfANotebookFile) {
    Image p;
    // The total at 0 is a placeholder until the block is complete. The 4 is the snapshot's size,
    // which puts the first folder at 16 + 4 = 20.
    p.u32(0, 0).u32(4, 4).u16(8, 2).u16(10, 1024).u16(12, 0x8003);
    p.bytes(16, {1, 2, 3, 4});
    size_t folder = 20;
    p.text(folder, "@STAT").u16(folder + 10, 1).u32(folder + 12, 32);
    // The item lies at 36 + 20 = 56, counted from the folder's directory, and its 12 bytes with
    // the 20-byte entry make up the folder's 32.
    p.text(folder + 16, "C_CND").u32(folder + 24, 20).u32(folder + 28, 12);
    p.u16(folder + 36, 0x0102);
    folder += 48;
    p.text(folder, "MYFOLDER").u16(folder + 10, 1).u32(folder + 12, 24);
    p.text(folder + 16, "X").u32(folder + 24, 20).u32(folder + 28, 4).u16(folder + 36, 0x0304);
    p.grow(108);
    // Set last, when the size is known: 68 + 16 + 24 = 108.
    p.u32(0, static_cast<uint32_t>(p.b.size()));
    Bytes file = p.b;
    ASSERT_EQ(
        nbpack_items_convert(file.data(), static_cast<uint32_t>(file.size()), ITEM_CONV_TO_FILE),
        0u);
    EXPECT_EQ(slice_of(file, 0, 16), slice_of(p.b, 0, 16));  // the record is nbpack_record_swap's
    EXPECT_EQ(slice_of(file, 20 + 12, 4), be32(32));
    EXPECT_EQ(slice_of(file, 20 + 36, 2), be16(0x0102));
    EXPECT_EQ(slice_of(file, 68 + 36, 2), slice_of(p.b, 68 + 36, 2));  // a user folder's item stays
    ASSERT_EQ(
        nbpack_items_convert(file.data(), static_cast<uint32_t>(file.size()), ITEM_CONV_TO_MEMORY),
        0u);
    EXPECT_EQ(file, p.b);

    Bytes record = slice_of(p.b, 0, 16);
    // Takes no direction, because turning bytes round is its own inverse. Of the words checked,
    // those at 8 and 10 are turned, 1024 becoming 4, 0, and the one at 12 is kept.
    nbpack_record_swap(record.data());
    EXPECT_EQ(slice_of(record, 8, 4), Bytes({0, 2, 4, 0}));
    EXPECT_EQ(slice_of(record, 12, 2), slice_of(p.b, 12, 2));

    Image bad = p;
    // With its entry the item would need 20 + 40 = 60 bytes in a folder of 32. The answer is 1 and
    // the headers stay unconverted too, so a caller still holds the block it passed in.
    bad.u32(20 + 28, 40);  // an item larger than its folder
    file = bad.b;
    EXPECT_EQ(
        nbpack_items_convert(file.data(), static_cast<uint32_t>(file.size()), ITEM_CONV_TO_FILE),
        1u);
    EXPECT_EQ(file, bad.b);
}

TEST(ItemByteOrder, EveryKindRoundTripsOrIsRefusedUnchanged) {
    // A fixed seed makes the same inputs come back in each run, so a failure can be repeated.
    std::mt19937 rng(7);
    for (uint32_t kind = 0; kind <= 0x50; ++kind) {
        for (int n = 0; n < 40; ++n) {
            // Three leading bytes steer the fuzzing entry, two for the kind and one for the
            // options; the item behind them has 16 to 1215 bytes.
            Bytes input(3 + 16 + rng() % 1200);
            for (uint8_t& b : input) b = static_cast<uint8_t>(rng());
            std::memcpy(input.data(), &kind, 2);
            // Forty rounds go through the sixteen option values at least twice for each kind.
            input[2] = static_cast<uint8_t>(n & 0x0F);  // directions, swap, packed, layout
            byte_order_fuzz_one(input.data(), input.size());
        }
    }
    // The samples above mutated byte by byte.
    const Bytes samples[] = {sample_list()};
    for (const Bytes& sample : samples) {
        for (size_t at = 0; at < sample.size(); ++at) {
            Bytes input = {CONV_LIST, 0, 0};
            input.insert(input.end(), sample.begin(), sample.end());
            // The offset of 3 skips the steering bytes, and the set low bit keeps the mask from
            // being zero, so the chosen byte really changes.
            input[3 + at] ^= static_cast<uint8_t>(rng() | 1);
            byte_order_fuzz_one(input.data(), input.size());
        }
    }
}

namespace {

// The layout services of a measuring context: what they were handed, and fixed sizes back.
struct MeasureLog {
    std::string text;
    size_t record_at = 0;
    uint32_t record_size = 0;
};
// Kept outside the test because the services are called with nothing but their own arguments and
// have no other place to report to.
MeasureLog measure_log;
// The start of the item being converted, from which the second service works out the record's
// offset. It has to be set again for each copy before the conversion.
const uint8_t* measure_base = nullptr;

const ItemConvMeasure MEASURE_SERVICES = {
    [](const uint8_t* text, uint16_t& width, uint16_t& height) {
        measure_log.text = reinterpret_cast<const char*>(text);
        width = 377;
        height = 24;
    },
    [](uint8_t* record, uint32_t record_size) {
        measure_log.record_at = static_cast<size_t>(record - measure_base);
        measure_log.record_size = record_size;
        record[24] = 0x5A;  // the refreshed display block
    }};

}  // namespace

TEST(ItemByteOrder, MeasuringContextRunsTheServicesItCarries) {
    // A history of a natural-display line (sizes 1 x 2, text "12") and a result line.
    Image h;
    h.u32(0, 2);
    // The lines start at 16 and 24 and the last entry is the end, 68, so the result record has 68
    // - 24 = 44 bytes, the size its service must be given.
    h.u32(4, 0x82000010).u32(8, 0x04000018).u32(12, 68);
    h.u16(16, 1).u16(18, 2).text(20, "12");
    h.bytes(24, bytes_of(number(7)));
    h.grow(68);
    struct Case {
        uint32_t flags;
        const ItemConvMeasure* services;
        bool measured;
    };
    const Case cases[] = {
        {ITEM_CONV_MEASURE, &MEASURE_SERVICES, true},
        {ITEM_CONV_MEASURE, nullptr, false},  // no services: the sizes stay
        {0, &MEASURE_SERVICES, false},        // not a measuring context
    };
    for (const Case& c : cases) {
        Bytes item = h.b;
        measure_log = {};
        measure_base = item.data();
        ItemConvContext context;
        context.flags = c.flags;
        context.measure = c.services;
        EXPECT_EQ(memfile_convert_item(item.data(), static_cast<uint32_t>(item.size()), CONV_RUNMAT,
                                       ITEM_CONV_TO_MEMORY, context),
                  0u);
        if (!c.measured) {
            // With neither the swap nor a service at work the whole item must stay the same, old
            // sizes included.
            EXPECT_EQ(item, h.b) << c.flags;
            EXPECT_TRUE(measure_log.text.empty());
            continue;
        }
        Image expected = h;
        // The sizes the service answered replace the 1 and 2 in memory order; nothing is turned
        // here, since these flags do not ask for the swap.
        expected.u16(16, 377).u16(18, 24);
        // The record starts at 24 and the service marked its byte 24, hence offset 48 of the item.
        // The comparison of the whole image shows that no other byte changed.
        expected.b[24 + 24] = 0x5A;
        EXPECT_EQ(item, expected.b);
        EXPECT_EQ(measure_log.text, "12");
        EXPECT_EQ(measure_log.record_at, 24u);
        EXPECT_EQ(measure_log.record_size, 44u);
    }
}
