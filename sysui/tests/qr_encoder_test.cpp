// The QR encoder step by step: the bit streams of the standard's own examples, its
// Reed-Solomon example, the function patterns leaving the standard's codeword counts, the
// penalty rules on matrices made by hand, and whole symbols of every offered version and level
// read back by an independent decoder (zbar).
#include "sysui/qr_encoder.h"

#include <gtest/gtest.h>
#include <zbar.h>

#include <cstring>
#include <string>
#include <vector>

#include "sysui/qr_code.h"

namespace {

using namespace zbar;

std::string bits_of(const uint8_t* stream, int32_t n) {
    std::string s;
    for (int32_t i = 0; i < n; ++i) s += ((stream[i / 8] >> (7 - i % 8)) & 1) != 0 ? '1' : '0';
    return s;
}

const uint8_t* u(const char* s) {
    return reinterpret_cast<const uint8_t*>(s);
}

// The text zbar reads from an n x n symbol drawn 4 pixels a module with a 4-module quiet zone;
// empty when it finds none.
std::string decode(const std::vector<uint8_t>& rows, int32_t n) {
    const int32_t scale = 4;
    const int32_t side = (n + 8) * scale;
    std::vector<uint8_t> grey(static_cast<size_t>(side) * side, 255);
    for (int32_t y = 0; y < n; ++y) {
        for (int32_t x = 0; x < n; ++x) {
            if (rows[static_cast<size_t>(y) * QR_MATRIX_ROOM + x] == 0) continue;
            for (int32_t dy = 0; dy < scale; ++dy) {
                for (int32_t dx = 0; dx < scale; ++dx) {
                    grey[static_cast<size_t>((y + 4) * scale + dy) * side + (x + 4) * scale + dx] =
                        0;
                }
            }
        }
    }
    zbar_image_scanner_t* scanner = zbar_image_scanner_create();
    zbar_image_scanner_set_config(scanner, ZBAR_NONE, ZBAR_CFG_ENABLE, 0);
    zbar_image_scanner_set_config(scanner, ZBAR_QRCODE, ZBAR_CFG_ENABLE, 1);
    zbar_image_t* image = zbar_image_create();
    zbar_image_set_format(image, zbar_fourcc('Y', '8', '0', '0'));
    zbar_image_set_size(image, static_cast<unsigned>(side), static_cast<unsigned>(side));
    zbar_image_set_data(image, grey.data(), grey.size(), nullptr);
    std::string found;
    if (zbar_scan_image(scanner, image) > 0) {
        const zbar_symbol_t* s = zbar_image_first_symbol(image);
        found.assign(zbar_symbol_get_data(s), zbar_symbol_get_data_length(s));
    }
    zbar_image_destroy(image);
    zbar_image_scanner_destroy(scanner);
    return found;
}

TEST(QrEncoder, BitStreamsOfTheStandardsExamples) {
    struct Case {
        const char* text;
        const char* bits;
    };
    const Case cases[] = {
        // Numeric: the mode, a 10-bit count, digit triples in 10 bits and a pair in 7.
        {"01234567",
         "0001"
         "0000001000"
         "0000001100"
         "0101011001"
         "1000011"},
        // Alphanumeric: pairs in 11 bits, the single last character in 6.
        {"AC-42",
         "0010"
         "000000101"
         "00111001110"
         "11100111001"
         "000010"},
        // Byte mode for lower-case letters.
        {"ab",
         "0100"
         "00000010"
         "01100001"
         "01100010"},
    };
    for (const Case& c : cases) {
        uint8_t stream[QR_STREAM_BYTES];
        const int32_t n = qr_encode_data(stream, u(c.text),
                                         static_cast<int32_t>(std::strlen(c.text)), 0, 255, 0, 0);
        EXPECT_EQ(bits_of(stream, n), c.bits) << c.text;
    }
}

TEST(QrEncoder, SegmentationPicksTheShortestModes) {
    struct Case {
        const char* text;
        int32_t at;
        QrMode mode;
        int32_t chars;
    };
    const Case cases[] = {
        {"12345678abc", 0, QR_MODE_NUMERIC, 8},  // digits, then a letter outside the set
        {"12ab", 0, QR_MODE_BYTE, 4},            // a digit with a byte char close by
        {"ABCDEFGH", 0, QR_MODE_ALPHANUMERIC, 8},
        {"ABCabc", 0, QR_MODE_BYTE, 6},            // too few alphanumerics to switch
        {"1A2B3C4D", 0, QR_MODE_ALPHANUMERIC, 8},  // digits among letters of the set
        {"https://x", 0, QR_MODE_BYTE, 9},
        {"\x88\x9F\x88\xA0z", 0, QR_MODE_KANJI, 2},  // two Shift-JIS characters
    };
    for (const Case& c : cases) {
        const int32_t length = static_cast<int32_t>(std::strlen(c.text));
        EXPECT_EQ(qr_choose_mode(u(c.text), length, c.at, 0), c.mode) << c.text;
        EXPECT_EQ(qr_count_mode_chars(u(c.text), length, c.at, c.mode, 0), c.chars) << c.text;
    }
}

TEST(QrEncoder, PutBitsStopsAtTheStreamsEnd) {
    uint8_t stream[QR_STREAM_BYTES] = {};
    EXPECT_EQ(qr_put_bits(stream, 0, 0x5, 3), 3);
    EXPECT_EQ(stream[0], 0xA0);
    EXPECT_EQ(qr_put_bits(stream, -1, 1, 1), -1);
    EXPECT_EQ(qr_put_bits(stream, QR_STREAM_BITS - 4, 0xF, 4), QR_STREAM_BITS);
    EXPECT_EQ(qr_put_bits(stream, QR_STREAM_BITS - 4, 0x1F, 5), -1);
}

TEST(QrEncoder, ReedSolomonOfTheStandardsExample) {
    // Version 1-M, "01234567": its 16 data codewords and the 10 correction codewords the
    // standard lists for them.
    const uint8_t data[16] = {0x10, 0x20, 0x0C, 0x56, 0x61, 0x80, 0xEC, 0x11,
                              0xEC, 0x11, 0xEC, 0x11, 0xEC, 0x11, 0xEC, 0x11};
    const uint8_t expected[10] = {0xA5, 0x24, 0xD4, 0xC1, 0xED, 0x36, 0xC7, 0x87, 0x2C, 0x55};
    uint8_t ec[10] = {};
    qr_reed_solomon(data, 16, ec, 10);
    EXPECT_EQ(std::memcmp(ec, expected, 10), 0);
}

TEST(QrEncoder, FunctionPatternsLeaveTheStandardsCodewordCounts) {
    // Total codewords and remainder bits of versions 1..9.
    const int32_t totals[QR_VERSION_MAX] = {26, 44, 70, 100, 134, 172, 196, 242, 292};
    const int32_t remainder[QR_VERSION_MAX] = {0, 7, 7, 7, 7, 7, 0, 0, 0};
    std::vector<uint8_t> rows(static_cast<size_t>(QR_MATRIX_ROOM) * QR_MATRIX_ROOM);
    for (int32_t v = 1; v <= QR_VERSION_MAX; ++v) {
        qr_place_function_patterns(rows.data(), v);
        const int32_t n = 4 * v + 17;
        int32_t free_modules = 0;
        for (int32_t y = 0; y < n; ++y) {
            for (int32_t x = 0; x < n; ++x) {
                free_modules +=
                    (rows[static_cast<size_t>(y) * QR_MATRIX_ROOM + x] & QR_MODULE_FUNCTION) == 0;
            }
        }
        EXPECT_EQ(free_modules, totals[v - 1] * 8 + remainder[v - 1]) << "version " << v;
        // The data codewords of the four levels: L holds the most, H the least.
        EXPECT_GT(qr_data_codewords(v, 0), qr_data_codewords(v, 1));
        EXPECT_GT(qr_data_codewords(v, 1), qr_data_codewords(v, 2));
        EXPECT_GT(qr_data_codewords(v, 2), qr_data_codewords(v, 3));
    }
    EXPECT_EQ(qr_data_codewords(8, 0), QR_STREAM_BYTES);
    EXPECT_EQ(qr_data_codewords(10, 0), 0);
}

TEST(QrEncoder, ChosenVersionStaysInTheClass) {
    EXPECT_EQ(qr_choose_version(19 * 8, 1, 0), 1);
    EXPECT_EQ(qr_choose_version(19 * 8 + 1, 1, 0), 2);
    EXPECT_EQ(qr_choose_version(194 * 8, 8, 0), 8);
    EXPECT_EQ(qr_choose_version(233 * 8, 8, 0), 0) << "version 9 holds 232 at most";
}

// A version-1 matrix of function modules only, dark where dark(x, y) says.
template <typename Dark>
std::vector<uint8_t> hand_matrix(Dark dark) {
    std::vector<uint8_t> rows(static_cast<size_t>(QR_MATRIX_ROOM) * QR_MATRIX_ROOM);
    for (int32_t y = 0; y < 21; ++y) {
        for (int32_t x = 0; x < 21; ++x) {
            rows[static_cast<size_t>(y) * QR_MATRIX_ROOM + x] = static_cast<uint8_t>(
                QR_MODULE_FUNCTION | (dark(x, y) ? QR_MODULE_FUNCTION_DARK : 0));
        }
    }
    return rows;
}

TEST(QrEncoder, PenaltyRulesOnHandMadeMatrices) {
    // All light: 42 runs of 21 (19 each), 400 blocks (3 each), 100 % light (10 x 10).
    EXPECT_EQ(qr_mask_penalty(hand_matrix([](int32_t, int32_t) { return false; }).data(), 1),
              42 * 19 + 400 * 3 + 100);
    // A checker has no runs, no blocks, no pattern, and 49 % light.
    EXPECT_EQ(qr_mask_penalty(
                  hand_matrix([](int32_t x, int32_t y) { return (x + y) % 2 == 0; }).data(), 1),
              0);
    // One row with dark-light-dark-dark-dark-light-dark at x 5..11 between light modules:
    // row 10 has runs of 5 (nothing) and 9 (7); 20 other rows 19 each; five columns split into
    // two runs of 10 (8 + 8), 16 columns 19 each; the pattern 40; 384 one-colour blocks; 98 %
    // light (90).
    const auto row = [](int32_t x, int32_t y) {
        return y == 10 && (x == 5 || x == 7 || x == 8 || x == 9 || x == 11);
    };
    EXPECT_EQ(qr_mask_penalty(hand_matrix(row).data(), 1),
              7 + 20 * 19 + 5 * 16 + 16 * 19 + 40 + 384 * 3 + 90);
}

TEST(QrEncoder, SymbolsOfEveryVersionAndLevelDecode) {
    struct Case {
        std::string text;
        int32_t version, level, mask;
    };
    const Case cases[] = {
        {"01234567", 1, 1, -1},
        {"AC-42", 1, 3, -1},
        {"HELLO WORLD 12345", 2, 2, -1},
        {"the quick brown fox jumps", 3, 0, -1},
        {"The Quick Brown Fox 0123456789 jumps over", 5, 2, -1},
        {"https://help.example/math/index.php?q=I-00000000000+U-00000000+M-X00A1B2+K-00C8101", 8, 0,
         -1},
        {std::string(192, 'q'), 8, 0, -1},
        {"3141592653589793238462643383279502884197", 7, 3, -1},
        {"MIXED content 42 and more TEXT here for nine", 9, 1, -1},
    };
    std::vector<uint8_t> rows(static_cast<size_t>(QR_MATRIX_ROOM) * QR_MATRIX_ROOM);
    for (const Case& c : cases) {
        const int32_t n =
            qr_build_matrix(rows.data(), u(c.text.c_str()), static_cast<int32_t>(c.text.size()),
                            c.version, c.level, c.mask, 255, 0, 0);
        ASSERT_EQ(n, 4 * c.version + 17) << c.text;
        EXPECT_EQ(decode(rows, n), c.text) << "version " << c.version << " level " << c.level;
    }
    // Every mask gives a readable symbol.
    for (int32_t m = 0; m < 8; ++m) {
        const std::string text = "MASK TEST " + std::to_string(m);
        const int32_t n = qr_build_matrix(rows.data(), u(text.c_str()),
                                          static_cast<int32_t>(text.size()), 4, 1, m, 255, 0, 0);
        EXPECT_EQ(decode(rows, n), text) << "mask " << m;
    }
}

TEST(QrEncoder, AutomaticMaskIsOneOfTheEight) {
    const char* text = "https://help.example/math/index.php?q=I-00000000000";
    const int32_t length = static_cast<int32_t>(std::strlen(text));
    std::vector<uint8_t> rows(static_cast<size_t>(QR_MATRIX_ROOM) * QR_MATRIX_ROOM);
    std::vector<uint8_t> chosen(rows.size());
    ASSERT_EQ(qr_build_matrix(chosen.data(), u(text), length, 8, 0, -1, 255, 0, 0), 49);
    int32_t same = 0;
    for (int32_t m = 0; m < 8; ++m) {
        ASSERT_EQ(qr_build_matrix(rows.data(), u(text), length, 8, 0, m, 255, 0, 0), 49);
        same += rows == chosen ? 1 : 0;
    }
    EXPECT_EQ(same, 1) << "the automatic symbol is exactly one of the eight masked ones";
}

}  // namespace
