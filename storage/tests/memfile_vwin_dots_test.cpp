// The dot values of a window record when main memory is written into an older memory file and
// when an older file is read: every record that carries a window (the View Window, its second
// record and its memories, both windows of a graph memory, the window of the dynamic graph's
// memory) gets X dot = (Xmax - Xmin) / 126 and the half-width dot = (Xmax - Xmin) / 62 for the
// older model's screen, / 378 and / 186 for this model's. The expected numbers come from an
// oracle of GMP rationals: the exact quotient rounded half away from zero to 15 digits, the
// round-off tail rule applied, and the stored image written by the oracle itself.
#include <gmpxx.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "storage/app_folders.h"
#include "storage/mcs_area.h"
#include "storage/mcs_folders.h"
#include "storage/mcs_items.h"
#include "storage/memfile/memfile_fixup.h"
#include "storage/memfile/memfile_older.h"
#include "storage/tests/memfile_fixture.h"

namespace {

using Image = std::array<uint8_t, 12>;
using Bytes = std::vector<uint8_t>;

constexpr size_t WINDOW_SIZE = 132;
constexpr int X_DOT = 3;
constexpr int HALF_DOT = 10;

// ---- The oracle -----------------------------------------------------------------------------

mpz_class pow10z(unsigned long k) {
    mpz_class r;
    mpz_ui_pow_ui(r.get_mpz_t(), 10, k);
    return r;
}

mpq_class pow10q(long k) {
    if (k >= 0) return mpq_class(pow10z(static_cast<unsigned long>(k)));
    mpq_class r(mpz_class(1), pow10z(static_cast<unsigned long>(-k)));
    r.canonicalize();
    return r;
}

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

// floor(log10 a) for a > 0.
long decimal_exponent(const mpq_class& a) {
    long e = static_cast<long>(mpz_sizeinbase(a.get_num_mpz_t(), 10)) -
             static_cast<long>(mpz_sizeinbase(a.get_den_mpz_t(), 10));
    while (a < pow10q(e)) --e;
    while (a >= pow10q(e + 1)) ++e;
    return e;
}

// The stored image of (-1)^neg * mant * 10^(exp - 14), mant of 15 digits.
Image encode(bool neg, const mpz_class& mantissa, long exp) {
    Image b{};
    if (mantissa == 0) return b;
    const std::string d = mantissa.get_str();
    const long biased = exp + 100;
    b[0] = static_cast<uint8_t>(((biased / 100 + (neg ? 5 : 0)) << 4) | (biased / 10 % 10));
    b[1] = static_cast<uint8_t>(((biased % 10) << 4) | (d[0] - '0'));
    for (int i = 1; i < 15; ++i) {
        const int nibble = 3 + i;
        const auto digit = static_cast<uint8_t>(d[static_cast<size_t>(i)] - '0');
        b[static_cast<size_t>(nibble / 2)] |=
            static_cast<uint8_t>(nibble % 2 != 0 ? digit : digit << 4);
    }
    return b;
}

// x rounded half away from zero to 15 digits; with tail, the last four digits 0000-0009 then
// cleared and 9991-9999 carried up to the next ten-thousand.
Image stored(const mpq_class& x, bool tail) {
    if (x == 0) return Image{};
    const bool neg = sgn(x) < 0;
    const mpq_class a = abs(x);
    long e = decimal_exponent(a);
    const mpq_class scaled = a * pow10q(14 - e);
    mpz_class n;
    mpz_fdiv_q(n.get_mpz_t(), scaled.get_num_mpz_t(), scaled.get_den_mpz_t());
    if (scaled - mpq_class(n) >= mpq_class(1, 2)) ++n;
    if (tail) {
        const mpz_class last = n % 10000;
        if (last <= 9) n -= last;
        if (last >= 9991) n += 10000 - last;
    }
    if (n == pow10z(15)) {
        n = pow10z(14);
        ++e;
    }
    return encode(neg, n, e);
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
    for (const Window& w : WINDOWS) {
        for (const Carrier& c : carriers) {
            SCOPED_TRACE(std::string(c.folder) + "/" + c.item + " Xmin " + w.xmin + " Xmax " +
                         w.xmax);
            if (mcs_folder_find(c.folder, nullptr, nullptr) != 0) {
                ASSERT_EQ(mcs_folder_create(c.folder, nullptr), 0);
            }
            (void)mcs_item_delete(c.folder, c.item);
            const Bytes bytes = carrier_bytes(c, w);
            ASSERT_EQ(mcs_item_write(c.folder, c.item, mcs_kind_to_type_byte(c.kind),
                                     static_cast<uint32_t>(bytes.size()), bytes.data()),
                      0);
            MemGroupItem item{};
            std::snprintf(item.folder, sizeof item.folder, "%s", c.folder);
            std::snprintf(item.item, sizeof item.item, "%s", c.item);
            item.kind = c.kind;
            uint32_t size = 0;
            uint32_t data = 0;
            ASSERT_EQ(mcs_data_in_folder(c.folder, c.item, size, data), 0);
            item.size = size;
            item.data_pos = data;
            MemfileOlderCopy copy{};
            ASSERT_EQ(memfile_copy_item(item, &copy, 0), MEMFILE_COPY_MADE);
            ASSERT_NE(copy.data, nullptr);
            expect_windows(Bytes(copy.data, copy.data + copy.item.size), c.windows, w, 126, 62);
            memfile_copy_free(copy);
            // Main memory keeps its own dots.
            EXPECT_EQ(Bytes(mcs_at(data), mcs_at(data) + size), bytes);
        }
    }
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
    for (const Window& w : WINDOWS) {
        for (const Carrier& c : carriers) {
            SCOPED_TRACE(std::string(c.folder) + "/" + c.item + " Xmin " + w.xmin + " Xmax " +
                         w.xmax);
            if (mcs_folder_find(c.folder, nullptr, nullptr) != 0) {
                ASSERT_EQ(mcs_folder_create(c.folder, nullptr), 0);
            }
            (void)mcs_item_delete(c.folder, c.item);
            const Bytes bytes = carrier_bytes(c, w);
            ASSERT_EQ(mcs_item_write(c.folder, c.item, mcs_kind_to_type_byte(c.kind),
                                     static_cast<uint32_t>(bytes.size()), bytes.data()),
                      0);
            ASSERT_EQ(memfile_fixup_item(c.folder, c.item, c.kind), 1);
            uint32_t size = 0;
            uint32_t data = 0;
            ASSERT_EQ(mcs_data_in_folder(c.folder, c.item, size, data), 0);
            // The graph memories grow behind their windows, which stay where they were.
            expect_windows(Bytes(mcs_at(data), mcs_at(data) + size), c.windows, w, 378, 186);
        }
    }
}

}  // namespace
