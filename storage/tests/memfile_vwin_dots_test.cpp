// The dot values of a window record when main memory is written into an older memory file and
// when an older file is read: every record that carries a window (the View Window, its second
// record and its memories, both windows of a graph memory, the window of the dynamic graph's
// memory) gets X dot = (Xmax - Xmin) / 126 and the half-width dot = (Xmax - Xmin) / 62 for the
// older model's screen, / 378 and / 186 for this model's. The expected numbers come from an
// oracle of GMP rationals (number/tests/gmp_decimal.h): the exact quotient rounded half away
// from zero to 15 digits, the round-off tail rule applied, and the stored image written by the
// oracle itself.
#include <gmpxx.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "number/tests/gmp_decimal.h"
#include "storage/app_folders.h"
#include "storage/mcs_area.h"
#include "storage/mcs_folders.h"
#include "storage/mcs_items.h"
#include "storage/memfile/memfile_fixup.h"
#include "storage/memfile/memfile_older.h"
#include "storage/tests/memfile_fixture.h"

namespace {

using gmp_decimal::decimal_exponent;
using gmp_decimal::encode;
using gmp_decimal::Image;
using gmp_decimal::pow10q;
using gmp_decimal::pow10z;
using Bytes = std::vector<uint8_t>;

constexpr size_t WINDOW_SIZE = 132;
constexpr int X_DOT = 3;
constexpr int HALF_DOT = 10;

// ---- The oracle -----------------------------------------------------------------------------

// A decimal text ("-6.3", "2.5E20") as an exact rational.
mpq_class decimal(const std::string& text) {
    size_t at = 0;
    const bool neg = text[0] == '-';
    if (neg) ++at;
    std::string digits;
    long scale = 0;
    bool point = false;
    for (; at < text.size() && text[at] != 'E'; ++at) {
        if (text[at] == '.') {
            point = true;
            continue;
        }
        digits += text[at];
        if (point) --scale;
    }
    if (at < text.size()) scale += std::stol(text.substr(at + 1));
    mpq_class v = mpq_class(mpz_class(digits)) * pow10q(scale);
    v.canonicalize();
    return neg ? mpq_class(-v) : v;
}

// x rounded half away from zero to 15 digits; with tail, the last four digits 0000-0009 then
// cleared and 9991-9999 carried up to the next ten-thousand.
Image stored(const mpq_class& x, bool tail) {
    if (x == 0) return Image{};
    const bool neg = sgn(x) < 0;
    const mpq_class a = abs(x);
    long e = decimal_exponent(a);
    mpq_class fraction;
    mpz_class n = gmp_decimal::mantissa_floor(a, e, &fraction);
    if (fraction >= mpq_class(1, 2)) ++n;
    if (tail) {
        const mpz_class last = n % 10000;
        if (last <= 9) n -= last;
        if (last >= 9991) n += 10000 - last;
    }
    if (n == pow10z(15)) {
        n = pow10z(14);
        ++e;
    }
    return encode(neg, n.get_ui(), static_cast<int>(e));
}

// ---- Windows --------------------------------------------------------------------------------

struct Window {
    const char* xmin;
    const char* xmax;
};

// The 132-byte record: Xmin and Xmax as the oracle stores them, a recognisable byte in every
// other number (the scales, Y range and T range stay as they are), garbage in both dots.
Bytes window_record(const Window& w) {
    Bytes record(WINDOW_SIZE, 0);
    for (int n = 2; n < 11; ++n) record[12 * static_cast<size_t>(n) + 1] = static_cast<uint8_t>(n);
    const Image xmin = stored(decimal(w.xmin), false);
    const Image xmax = stored(decimal(w.xmax), false);
    std::memcpy(record.data(), xmin.data(), 12);
    std::memcpy(record.data() + 12, xmax.data(), 12);
    std::memset(record.data() + 12 * X_DOT, 0x77, 12);
    std::memset(record.data() + 12 * HALF_DOT, 0x77, 12);
    return record;
}

// The record after the conversion: both dots from the one difference, everything else kept.
Bytes expected_record(const Window& w, int across, int half) {
    Bytes record = window_record(w);
    const mpq_class d = decimal(w.xmax) - decimal(w.xmin);
    const Image dot = stored(d / across, true);
    const Image half_dot = stored(d / half, true);
    std::memcpy(record.data() + 12 * X_DOT, dot.data(), 12);
    std::memcpy(record.data() + 12 * HALF_DOT, half_dot.data(), 12);
    return record;
}

std::string hex(const Bytes& bytes, size_t at) {
    std::string out;
    char buf[4];
    for (size_t i = 0; i < 12; ++i) {
        std::snprintf(buf, sizeof buf, "%02X ", bytes[at + i]);
        out += buf;
    }
    return out;
}

void expect_windows(const Bytes& item, const std::vector<size_t>& windows, const Window& w,
                    int across, int half) {
    const Bytes expected = expected_record(w, across, half);
    for (size_t at : windows) {
        SCOPED_TRACE("window at " + std::to_string(at));
        ASSERT_LE(at + WINDOW_SIZE, item.size());
        EXPECT_EQ(Bytes(item.begin() + static_cast<ptrdiff_t>(at),
                        item.begin() + static_cast<ptrdiff_t>(at + WINDOW_SIZE)),
                  expected)
            << "X dot " << hex(item, at + 12 * X_DOT) << "expected " << hex(expected, 12 * X_DOT)
            << "\nhalf-width dot " << hex(item, at + 12 * HALF_DOT) << "expected "
            << hex(expected, 12 * HALF_DOT);
    }
}

// An item that carries windows at the given offsets, the rest of its bytes a pattern.
struct Carrier {
    const char* folder;
    const char* item;
    uint8_t kind;
    size_t size;
    uint8_t byte3;  // a graph memory's count of windows: 0 two, otherwise one
    std::vector<size_t> windows;
};

Bytes carrier_bytes(const Carrier& c, const Window& w) {
    Bytes bytes(c.size);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7 + 1);
    if (c.size > 3 && c.windows.front() != 0) bytes[3] = c.byte3;
    const Bytes record = window_record(w);
    for (size_t at : c.windows) std::copy(record.begin(), record.end(), bytes.begin() + at);
    return bytes;
}

// The carrier's item in main memory with these bytes, in place of one from before.
bool store(const Carrier& c, const Bytes& bytes) {
    if (mcs_folder_find(c.folder, nullptr, nullptr) != 0 &&
        mcs_folder_create(c.folder, nullptr) != 0) {
        return false;
    }
    (void)mcs_item_delete(c.folder, c.item);
    return mcs_item_write(c.folder, c.item, mcs_kind_to_type_byte(c.kind),
                          static_cast<uint32_t>(bytes.size()), bytes.data()) == 0;
}

const Window WINDOWS[] = {
    {"-6.3", "6.3"},          // 0.1 and 12.6 / 62
    {"-10", "10"},            // both dots above the integers 0 to 10
    {"0", "378"},             // 3 and 6.09677419354839 (older), 1 and 2.03225806451613
    {"-123.456", "789.012"},  // a difference of six digits
    {"0.1", "0.7"},           // dots below 0.01
    {"-2.5E20", "1.5E21"},    // large exponents
    {"3", "-3"},              // Xmin above Xmax: negative dots
    {"5", "5"},               // no width: both dots 0
    {"1.23456789012345", "9.87654321098765"},  // fifteen digits on both sides
};

// check(window, carrier, its bytes) for every window of the table in every carrier, each
// stored in main memory first.
template <size_t N, typename Check>
void each_window_in(const Carrier (&carriers)[N], Check check) {
    for (const Window& w : WINDOWS) {
        for (const Carrier& c : carriers) {
            SCOPED_TRACE(std::string(c.folder) + "/" + c.item + " Xmin " + w.xmin + " Xmax " +
                         w.xmax);
            const Bytes bytes = carrier_bytes(c, w);
            ASSERT_TRUE(store(c, bytes));
            check(w, c, bytes);
        }
    }
}

using VwinDots = MemfileFolderTest;

// Writing a second-generation file: each copy carries the older model's dots.
TEST_F(VwinDots, CopiesForTheOlderModelGetItsDots) {
    const Carrier carriers[] = {
        {"main", "VWIN", MCS_KIND_LIST, WINDOW_SIZE, 0, {0}},
        {"main", "VWINR", MCS_KIND_LIST, WINDOW_SIZE, 0, {0}},
        {"main", "VMEM3", MCS_KIND_LIST, WINDOW_SIZE, 0, {0}},
        {FOLDER_GRAPH, "GMEM2", MCS_KIND_IN_FOLDER, 1000, 1, {20}},
        {FOLDER_GRAPH, "GMEM14", MCS_KIND_IN_FOLDER, 1200, 0, {20, 152}},
    };
    each_window_in(carriers, [](const Window& w, const Carrier& c, const Bytes& bytes) {
        MemGroupItem item = memfile_test::group_item(c.folder, c.item);
        item.kind = c.kind;
        MemfileOlderCopy copy{};
        ASSERT_EQ(memfile_copy_item(item, &copy, 0), MEMFILE_COPY_MADE);
        ASSERT_NE(copy.data, nullptr);
        expect_windows(Bytes(copy.data, copy.data + copy.item.size), c.windows, w, 126, 62);
        memfile_copy_free(copy);
        // Main memory keeps its own dots.
        EXPECT_EQ(Bytes(mcs_at(item.data_pos), mcs_at(item.data_pos) + item.size), bytes);
    });
}

// Reading an older file: the fix-up gives every window this model's dots.
TEST_F(VwinDots, ItemsOfOlderFilesGetThisModelsDots) {
    const Carrier carriers[] = {
        {"main", "VWIN", MCS_KIND_LIST, WINDOW_SIZE, 0, {0}},
        {"main", "VWINR", MCS_KIND_LIST, WINDOW_SIZE, 0, {0}},
        {"main", "VMEM6", MCS_KIND_LIST, WINDOW_SIZE, 0, {0}},
        {FOLDER_GRAPH, "GMEM1", MCS_KIND_IN_FOLDER, 400, 1, {20}},
        {FOLDER_GRAPH, "GMEM20", MCS_KIND_IN_FOLDER, 600, 0, {20, 152}},
        {FOLDER_DYNA, "D_MEM", MCS_KIND_IN_FOLDER, 900, 0, {732}},
    };
    each_window_in(carriers, [](const Window& w, const Carrier& c, const Bytes&) {
        ASSERT_EQ(memfile_fixup_item(c.folder, c.item, c.kind), 1);
        const MemGroupItem item = memfile_test::group_item(c.folder, c.item);
        // The graph memories grow behind their windows, which stay where they were.
        expect_windows(Bytes(mcs_at(item.data_pos), mcs_at(item.data_pos) + item.size), c.windows,
                       w, 378, 186);
    });
}

}  // namespace
