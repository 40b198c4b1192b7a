// The QR Code encoder: segments, bit stream, error correction, matrix, mask and format.
#include "sysui/qr_encoder.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

#include "sysui/qr_code.h"

namespace {

// Error-correction blocks of versions 1..9 by level (L, M, Q, H): correction codewords per
// block, then the blocks of the first group with their data codewords, then those of the
// second group (each one data codeword longer), as the standard's table gives them.
struct QrBlocks {
    uint8_t ec;
    uint8_t blocks1, data1;
    uint8_t blocks2, data2;
};
// Indexed by version - 1, then level. Blocks times (data + correction) gives the symbol's total:
// version 8 level L is 2 x (97 + 24) = 242 codewords. No row has more than 8 blocks or 30
// correction codewords, which the ec, start and length_of arrays in qr_build_matrix rely on.
constexpr QrBlocks kBlocks[QR_VERSION_MAX][4] = {
    {{7, 1, 19, 0, 0}, {10, 1, 16, 0, 0}, {13, 1, 13, 0, 0}, {17, 1, 9, 0, 0}},
    {{10, 1, 34, 0, 0}, {16, 1, 28, 0, 0}, {22, 1, 22, 0, 0}, {28, 1, 16, 0, 0}},
    {{15, 1, 55, 0, 0}, {26, 1, 44, 0, 0}, {18, 2, 17, 0, 0}, {22, 2, 13, 0, 0}},
    {{20, 1, 80, 0, 0}, {18, 2, 32, 0, 0}, {26, 2, 24, 0, 0}, {16, 4, 9, 0, 0}},
    {{26, 1, 108, 0, 0}, {24, 2, 43, 0, 0}, {18, 2, 15, 2, 16}, {22, 2, 11, 2, 12}},
    {{18, 2, 68, 0, 0}, {16, 4, 27, 0, 0}, {24, 4, 19, 0, 0}, {28, 4, 15, 0, 0}},
    {{20, 2, 78, 0, 0}, {18, 4, 31, 0, 0}, {18, 2, 14, 4, 15}, {26, 4, 13, 1, 14}},
    {{24, 2, 97, 0, 0}, {22, 2, 38, 2, 39}, {22, 4, 18, 2, 19}, {26, 4, 14, 2, 15}},
    {{30, 2, 116, 0, 0}, {22, 3, 36, 2, 37}, {20, 4, 16, 4, 17}, {24, 4, 12, 4, 13}},
};
// Alignment pattern centres of versions 1..9 (0 ends a list).
constexpr uint8_t kAlignment[QR_VERSION_MAX][3] = {
    {0, 0, 0},  {6, 18, 0},  {6, 22, 0},  {6, 26, 0},  {6, 30, 0},
    {6, 34, 0}, {6, 22, 38}, {6, 24, 42}, {6, 26, 46},
};
// Character-count widths by version class and mode.
constexpr int32_t kCountBits[3][4] = {{10, 9, 8, 8}, {12, 11, 16, 10}, {14, 13, 16, 12}};
// Segmentation thresholds by version class.
constexpr int32_t kAlnumStartWindow[3] = {6, 7, 8};
// A segment starting with a digit goes to byte mode when its alphanumeric run is shorter than
// this.
constexpr int32_t kDigitByteWindow[3] = {4, 4, 5};
// Digits must fill this window, or the rest of the text if that is shorter, for numeric mode to be
// chosen.
constexpr int32_t kDigitAlnumWindow[3] = {7, 8, 9};
// An alphanumeric segment ends where a digit run at least this long begins, since a new numeric
// segment then pays for its own header.
constexpr int32_t kAlnumDigitStop[3] = {13, 15, 17};
// The next two end a byte segment in the same way, before a long enough digit run or alphanumeric
// run.
constexpr int32_t kByteDigitStop[3] = {6, 8, 9};
constexpr int32_t kByteAlnumStop[3] = {11, 15, 16};
// The level's two format bits (L 01, M 00, Q 11, H 10).
constexpr uint32_t kLevelBits[4] = {1, 0, 3, 2};
// A character's position here is its alphanumeric code ('A' is 10, ':' is 44), so the order must
// not change.
constexpr char kAlnumSet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:";
// Sizes the data and codeword buffers in qr_build_matrix; level L of version 9 reaches it exactly,
// with 2 x (116 + 30).
constexpr int32_t kMaxCodewords = 292;  // version 9

int32_t size_of(int32_t version) {
    return 4 * version + 17;
}

uint8_t& at(uint8_t* rows, int32_t x, int32_t y) {
    return rows[y * QR_MATRIX_ROOM + x];
}
uint8_t at(const uint8_t* rows, int32_t x, int32_t y) {
    return rows[y * QR_MATRIX_ROOM + x];
}

// Overwrites the whole byte, so any data or mask flag the module held is lost. Function modules
// must therefore be reserved before qr_place_data runs.
void set_function(uint8_t* rows, int32_t x, int32_t y, bool dark) {
    at(rows, x, y) =
        static_cast<uint8_t>(QR_MODULE_FUNCTION | (dark ? QR_MODULE_FUNCTION_DARK : 0));
}

bool is_function(const uint8_t* rows, int32_t x, int32_t y) {
    return (at(rows, x, y) & QR_MODULE_FUNCTION) != 0;
}

// Function modules answer from their own flag and data modules from the masked flag. The raw data
// bit is not consulted, so a data module reads as light until qr_apply_mask has run.
bool is_dark(const uint8_t* rows, int32_t x, int32_t y) {
    const uint8_t m = at(rows, x, y);
    return (m & QR_MODULE_FUNCTION) != 0 ? (m & QR_MODULE_FUNCTION_DARK) != 0
                                         : (m & QR_MODULE_MASKED) != 0;
}

bool is_digit(uint8_t c) {
    return c >= '0' && c <= '9';
}

int32_t alnum_value(uint8_t c) {
    for (int32_t i = 0; kAlnumSet[i] != 0; ++i) {
        if (static_cast<uint8_t>(kAlnumSet[i]) == c) return i;
    }
    return -1;
}

bool is_alnum(uint8_t c) {
    return c != 0 && alnum_value(c) >= 0;
}

// A two-byte Shift-JIS character that Kanji mode takes.
bool kanji_at(const uint8_t* text, int32_t length, int32_t i) {
    if (i + 1 >= length) return false;
    const uint8_t a = text[i];
    const uint8_t b = text[i + 1];
    if (!((a >= 0x81 && a <= 0x9F) || (a >= 0xE0 && a <= 0xEB))) return false;
    if (b < 0x40) return false;
    // Capping the second byte for 0xEB keeps the packed value within 13 bits: 0xEBBF - 0xC140 =
    // 0x2A7F, and 0x2A x 0xC0 + 0x7F = 8191, the largest 13-bit number.
    return a == 0xEB ? b <= 0xBF : b <= 0xFC;
}

template <typename Pred>
int32_t run_of(const uint8_t* text, int32_t length, int32_t i, Pred pred) {
    int32_t n = 0;
    while (i + n < length && pred(text[i + n])) ++n;
    return n;
}

int32_t digit_run(const uint8_t* text, int32_t length, int32_t i) {
    return run_of(text, length, i, is_digit);
}

int32_t alnum_run(const uint8_t* text, int32_t length, int32_t i) {
    return run_of(text, length, i, is_alnum);
}

// Multiplies in GF(256) from the top bit of b down: z is doubled, reduced by 0x11D when its bit 7
// was set, then a is added by exclusive-or where b has a bit. Example: 0x80 times 2 doubles to
// 0x100, which reduces to 0x1D.
uint8_t gf_mul(uint8_t a, uint8_t b) {
    uint32_t z = 0;
    for (int i = 7; i >= 0; --i) {
        z = (z << 1) ^ ((z >> 7) * 0x11D);
        z ^= ((b >> i) & 1u) * a;
    }
    return static_cast<uint8_t>(z);
}

bool mask_bit(int32_t mask, int32_t x, int32_t y) {
    switch (mask) {
        case 0:
            return (x + y) % 2 == 0;
        case 1:
            return y % 2 == 0;
        case 2:
            return x % 3 == 0;
        case 3:
            return (x + y) % 3 == 0;
        case 4:
            return (x / 3 + y / 2) % 2 == 0;
        case 5:
            return x * y % 2 + x * y % 3 == 0;
        case 6:
            return (x * y % 2 + x * y % 3) % 2 == 0;
        default:
            return ((x + y) % 2 + x * y % 3) % 2 == 0;
    }
}

// Guards the indexing of kBlocks; versions above QR_VERSION_MAX have no row there.
bool offered(int32_t version, int32_t level) {
    return version >= 1 && version <= QR_VERSION_MAX && level >= 0 && level <= 3;
}

}  // namespace

// The class selects the width of the character-count fields and the segmentation thresholds. A
// stream's length in bits therefore holds only for versions of the class it was encoded for.
int32_t qr_version_class(int32_t version) {
    return version <= 9 ? 0 : version <= 26 ? 1 : 2;
}

// Looks ahead from at, which must be below length. The windows shrink to the text that is left, so
// a short tail can still get the denser mode: with class 0, "ABC" at the end is alphanumeric (run
// 3, window 3), while "ABCa" starts in byte mode (run 3, window 4).
QrMode qr_choose_mode(const uint8_t* text, int32_t length, int32_t at, int32_t version_class) {
    if (kanji_at(text, length, at)) return QR_MODE_KANJI;
    const uint8_t c = text[at];
    if (is_alnum(c) && !is_digit(c)) {
        const int32_t window = std::min(kAlnumStartWindow[version_class], length - at);
        return alnum_run(text, length, at) >= window ? QR_MODE_ALPHANUMERIC : QR_MODE_BYTE;
    }
    if (is_digit(c)) {
        const int32_t byte_window = std::min(kDigitByteWindow[version_class], length - at);
        if (alnum_run(text, length, at) < byte_window) return QR_MODE_BYTE;
        const int32_t alnum_window = std::min(kDigitAlnumWindow[version_class], length - at);
        // The alphanumeric run has already passed the byte test, so a non-digit inside this window
        // makes alphanumeric the better single segment: "12A4567" takes it, "1234567" goes on to
        // numeric.
        for (int32_t i = at; i < at + alnum_window; ++i) {
            if (!is_digit(text[i])) return QR_MODE_ALPHANUMERIC;
        }
        return QR_MODE_NUMERIC;
    }
    return QR_MODE_BYTE;
}

// Answers at least 1 in each mode, which is what makes the loop in qr_encode_data advance. For
// Kanji the count is in characters of two bytes, for the other modes in bytes.
int32_t qr_count_mode_chars(const uint8_t* text, int32_t length, int32_t at, QrMode mode,
                            int32_t version_class) {
    int32_t i = at;
    switch (mode) {
        case QR_MODE_NUMERIC:
            return std::max(digit_run(text, length, at), 1);
        case QR_MODE_ALPHANUMERIC:
            // The first character is taken without a test because qr_choose_mode has already
            // judged it. Testing it too could end the segment before it starts, for instance on a
            // long digit run.
            do {
                ++i;
            } while (i < length && is_alnum(text[i]) &&
                     digit_run(text, length, i) < kAlnumDigitStop[version_class]);
            return i - at;
        case QR_MODE_KANJI: {
            int32_t n = 0;
            while (kanji_at(text, length, i)) {
                i += 2;
                ++n;
            }
            return std::max(n, 1);
        }
        default:
            do {
                ++i;
            } while (i < length && !kanji_at(text, length, i) &&
                     digit_run(text, length, i) < kByteDigitStop[version_class] &&
                     alnum_run(text, length, i) < kByteAlnumStop[version_class]);
            return i - at;
    }
}

// Writes the low n bits of value, highest first, from the top bit of each byte: value 4 in 4 bits
// at position 0 gives byte 0x40. A negative pos is passed through as -1, so callers can chain
// calls and test the result once at the end. A write that would overrun the stream changes
// nothing.
int32_t qr_put_bits(uint8_t* stream, int32_t pos, uint32_t value, int32_t n) {
    if (pos < 0 || pos + n > QR_STREAM_BITS) return -1;
    for (int32_t i = n - 1; i >= 0; --i, ++pos) {
        const uint8_t bit = static_cast<uint8_t>(1u << (7 - pos % 8));
        if (((value >> i) & 1u) != 0) {
            stream[pos / 8] |= bit;
        } else {
            stream[pos / 8] &= static_cast<uint8_t>(~bit);
        }
    }
    return pos;
}

// Answers the number of bits used, or -1 when the stream overflowed. Terminator and padding are
// left to qr_build_matrix. Example for class 0: "A1" becomes one alphanumeric segment of 4 + 9 +
// 11 = 24 bits.
int32_t qr_encode_data(uint8_t* stream, const uint8_t* text, int32_t length, int32_t version_class,
                       int32_t sa_index, int32_t sa_total, int32_t sa_parity) {
    std::memset(stream, 0, QR_STREAM_BYTES);
    int32_t pos = 0;
    // The structured append header takes 20 bits ahead of the first segment. The total is stored
    // less one, so 16 symbols fit in 4 bits.
    if (sa_index != 255) {
        pos = qr_put_bits(stream, pos, 3, 4);
        pos = qr_put_bits(stream, pos, static_cast<uint32_t>(sa_index), 4);
        pos = qr_put_bits(stream, pos, static_cast<uint32_t>(sa_total - 1), 4);
        pos = qr_put_bits(stream, pos, static_cast<uint32_t>(sa_parity), 8);
    }
    int32_t i = 0;
    while (i < length && pos >= 0) {
        const QrMode mode = qr_choose_mode(text, length, i, version_class);
        const int32_t count = qr_count_mode_chars(text, length, i, mode, version_class);
        // Maps the mode to its column in kCountBits; the mode value itself is what goes into the
        // stream as the 4-bit indicator.
        const int32_t mode_index = mode == QR_MODE_NUMERIC        ? 0
                                   : mode == QR_MODE_ALPHANUMERIC ? 1
                                   : mode == QR_MODE_BYTE         ? 2
                                                                  : 3;
        pos = qr_put_bits(stream, pos, static_cast<uint32_t>(mode), 4);
        // A count too wide for its field would lose its high bits. In class 0 such a segment
        // cannot reach a symbol: 256 bytes already need 2048 bits, more than the 1856 of version 9
        // level L, and qr_build_matrix refuses the stream.
        pos = qr_put_bits(stream, pos, static_cast<uint32_t>(count),
                          kCountBits[version_class][mode_index]);
        switch (mode) {
            case QR_MODE_NUMERIC:
                // Three digits share 10 bits, and a remainder of two or one takes 7 or 4. "12345"
                // is written as 123 in 10 bits and 45 in 7.
                for (int32_t k = 0; k < count; k += 3) {
                    const int32_t digits = std::min(3, count - k);
                    uint32_t v = 0;
                    for (int32_t d = 0; d < digits; ++d) v = v * 10 + (text[i + k + d] - '0');
                    pos = qr_put_bits(stream, pos, v, digits == 3 ? 10 : digits == 2 ? 7 : 4);
                }
                i += count;
                break;
            case QR_MODE_ALPHANUMERIC:
                for (int32_t k = 0; k < count; k += 2) {
                    if (k + 1 < count) {
                        // A pair is one base-45 number: "AC" gives 10 x 45 + 12 = 462. The
                        // largest, 44 x 45 + 44 = 2024, fits 11 bits.
                        const uint32_t v = static_cast<uint32_t>(alnum_value(text[i + k]) * 45 +
                                                                 alnum_value(text[i + k + 1]));
                        pos = qr_put_bits(stream, pos, v, 11);
                    } else {
                        pos = qr_put_bits(stream, pos,
                                          static_cast<uint32_t>(alnum_value(text[i + k])), 6);
                    }
                }
                i += count;
                break;
            case QR_MODE_KANJI:
                for (int32_t k = 0; k < count; ++k, i += 2) {
                    uint32_t code = static_cast<uint32_t>(text[i] << 8 | text[i + 1]);
                    // The two lead-byte ranges are shifted together to close the gap between them,
                    // then packed with 0xC0 values per lead byte. 0x935F becomes 0x121F, then 0x12
                    // x 0xC0 + 0x1F = 3487.
                    code -= code <= 0x9FFC ? 0x8140 : 0xC140;
                    pos = qr_put_bits(stream, pos, (code >> 8) * 0xC0 + (code & 0xFF), 13);
                }
                break;
            default:
                for (int32_t k = 0; k < count; ++k) pos = qr_put_bits(stream, pos, text[i + k], 8);
                i += count;
                break;
        }
    }
    return pos;
}

// Counts data codewords without correction: version 5 level Q has 2 x 15 + 2 x 16 = 62. Answers 0
// for a version or level outside the table.
int32_t qr_data_codewords(int32_t version, int32_t level) {
    if (!offered(version, level)) return 0;
    const QrBlocks& b = kBlocks[version - 1][level];
    return b.blocks1 * b.data1 + b.blocks2 * b.data2;
}

// Finds the smallest version from the given one up whose data room holds the bits, staying inside
// the class because the count widths are already in the stream. At level L, 1600 bits miss version
// 8 (1552) and get version 9 (1856). Answers 0 when none fits.
int32_t qr_choose_version(int32_t bits, int32_t version, int32_t level) {
    const int32_t cls = qr_version_class(version);
    for (int32_t v = version; v <= QR_VERSION_MAX && qr_version_class(v) == cls; ++v) {
        if (qr_data_codewords(v, level) * 8 >= bits) return v;
    }
    return 0;
}

// Writes the remainder of the data polynomial divided by the generator, highest power first.
// ec_count must be from 1 to 64, the size of divisor, and ec must not overlap data, since it is
// cleared before data is read.
void qr_reed_solomon(const uint8_t* data, int32_t data_count, uint8_t* ec, int32_t ec_count) {
    // The generator polynomial (x - a^0)(x - a^1)...(x - a^(ec_count - 1)), leading 1 left out.
    std::array<uint8_t, 64> divisor{};
    // Starts from the polynomial 1 and multiplies in one factor per round. For ec_count 2, {0, 1}
    // becomes {1, 1} and then {3, 2}, which is x^2 + 3x + 2.
    divisor[static_cast<size_t>(ec_count - 1)] = 1;
    uint8_t root = 1;
    for (int32_t i = 0; i < ec_count; ++i) {
        // Runs upward because each coefficient needs its right neighbour from before this round's
        // multiplication.
        for (int32_t j = 0; j < ec_count; ++j) {
            divisor[static_cast<size_t>(j)] = gf_mul(divisor[static_cast<size_t>(j)], root);
            if (j + 1 < ec_count)
                divisor[static_cast<size_t>(j)] ^= divisor[static_cast<size_t>(j + 1)];
        }
        root = gf_mul(root, 2);
    }
    std::memset(ec, 0, static_cast<size_t>(ec_count));
    for (int32_t k = 0; k < data_count; ++k) {
        // Long division one codeword at a time: the leading term is cancelled, the remainder moves
        // up one place, and the generator times factor is added.
        const uint8_t factor = data[k] ^ ec[0];
        std::memmove(ec, ec + 1, static_cast<size_t>(ec_count - 1));
        ec[ec_count - 1] = 0;
        for (int32_t j = 0; j < ec_count; ++j)
            ec[j] ^= gf_mul(divisor[static_cast<size_t>(j)], factor);
    }
}

void qr_place_finder(uint8_t* rows, int32_t x, int32_t y) {
    // The 7 x 7 pattern with the light separator around it, cut at the symbol's edges.
    for (int32_t dy = -1; dy <= 7; ++dy) {
        for (int32_t dx = -1; dx <= 7; ++dx) {
            const int32_t mx = x + dx;
            const int32_t my = y + dy;
            if (mx < 0 || my < 0 || mx >= QR_MATRIX_ROOM || my >= QR_MATRIX_ROOM) continue;
            // Distance from the centre picks the colour: rings 0, 1 and 3 are dark, ring 2 is the
            // light gap and ring 4 the separator.
            const int32_t ring = std::max(std::abs(dx - 3), std::abs(dy - 3));
            set_function(rows, mx, my, ring != 2 && ring != 4);
        }
    }
}

void qr_place_alignment(uint8_t* rows, int32_t version) {
    const uint8_t* centres = kAlignment[version - 1];
    for (int i = 0; i < 3 && centres[i] != 0; ++i) {
        // Pairs each centre with each other and itself. Version 2 has 6 and 18, and three of its
        // four pairs fall on finders, so a single pattern is drawn at (18, 18).
        for (int j = 0; j < 3 && centres[j] != 0; ++j) {
            const int32_t cx = centres[i];
            const int32_t cy = centres[j];
            // Spots the finder patterns took are skipped.
            if (is_function(rows, cx, cy)) continue;
            for (int32_t dy = -2; dy <= 2; ++dy) {
                for (int32_t dx = -2; dx <= 2; ++dx) {
                    set_function(rows, cx + dx, cy + dy, std::max(std::abs(dx), std::abs(dy)) != 1);
                }
            }
        }
    }
}

// Resets the symbol's modules and marks those that carry no data. It must finish before
// qr_place_data, which fills whatever is left unmarked.
void qr_place_function_patterns(uint8_t* rows, int32_t version) {
    const int32_t n = size_of(version);
    for (int32_t y = 0; y < n; ++y)
        std::memset(rows + y * QR_MATRIX_ROOM, 0, static_cast<size_t>(n));
    qr_place_finder(rows, 0, 0);
    qr_place_finder(rows, n - 7, 0);
    qr_place_finder(rows, 0, n - 7);
    // Clear what the separators' outer ring put beyond the symbol.
    for (int32_t y = 0; y < QR_MATRIX_ROOM; ++y) {
        for (int32_t x = 0; x < QR_MATRIX_ROOM; ++x) {
            if (x >= n || y >= n) at(rows, x, y) = 0;
        }
    }
    // Alignment patterns before the timing patterns: only the finders' spots are skipped, and
    // the timing patterns run through the alignment patterns they cross with the same modules.
    qr_place_alignment(rows, version);
    for (int32_t i = 8; i < n - 8; ++i) {
        set_function(rows, i, 6, i % 2 == 0);
        set_function(rows, 6, i, i % 2 == 0);
    }
    // The format areas are reserved (light until the format is placed), the dark module set.
    for (int32_t i = 0; i <= 8; ++i) {
        // The test keeps the timing modules at (6, 8) and (8, 6), which this row and column cross.
        if (!is_function(rows, i, 8)) set_function(rows, i, 8, false);
        if (!is_function(rows, 8, i)) set_function(rows, 8, i, false);
    }
    for (int32_t i = 0; i < 8; ++i) set_function(rows, n - 1 - i, 8, false);
    for (int32_t i = 0; i < 7; ++i) set_function(rows, 8, n - 1 - i, false);
    set_function(rows, 8, n - 8, true);
    if (version >= 7) qr_place_version_info(rows, version);
}

// Appends a 12-bit remainder to the 6-bit version by polynomial division with 0x1F25; version 7
// gives 0x07C94. The 18 bits are placed twice, mirrored across the diagonal, next to the
// separators of the top right and bottom left finders.
void qr_place_version_info(uint8_t* rows, int32_t version) {
    if (version < 7) return;
    uint32_t rem = static_cast<uint32_t>(version);
    for (int i = 0; i < 12; ++i) rem = (rem << 1) ^ ((rem >> 11) * 0x1F25);
    const uint32_t bits = static_cast<uint32_t>(version) << 12 | rem;
    const int32_t n = size_of(version);
    for (int32_t i = 0; i < 18; ++i) {
        const bool dark = ((bits >> i) & 1u) != 0;
        // Three modules wide and six long: for version 8 (n = 49), a runs over 38..40 and b over
        // 0..5.
        const int32_t a = n - 11 + i % 3;
        const int32_t b = i / 3;
        set_function(rows, b, a, dark);
        set_function(rows, a, b, dark);
    }
}

// Fills column pairs from the right edge in a zigzag, right module before left, taking codeword
// bits from the highest down. Modules that remain once the codewords run out get a 0 bit, and the
// mask still applies to them.
void qr_place_data(uint8_t* rows, int32_t version, const uint8_t* codewords, int32_t count) {
    const int32_t n = size_of(version);
    int32_t i = 0;
    for (int32_t right = n - 1; right >= 1; right -= 2) {
        if (right == 6) right = 5;  // the vertical timing pattern's column is passed over
        // n - 1 is a multiple of 4, so the first pair runs upward and the direction then
        // alternates. Moving from 6 to 5 keeps the alternation: pair 8 goes up, pair 5 down, pair
        // 3 up.
        const bool upward = ((right + 1) & 2) == 0;
        for (int32_t vert = 0; vert < n; ++vert) {
            const int32_t y = upward ? n - 1 - vert : vert;
            for (int32_t j = 0; j < 2; ++j) {
                const int32_t x = right - j;
                if (is_function(rows, x, y)) continue;
                bool bit = false;
                if (i < count * 8) bit = ((codewords[i >> 3] >> (7 - (i & 7))) & 1) != 0;
                ++i;
                at(rows, x, y) = bit ? QR_MODULE_DATA : 0;
            }
        }
    }
}

void qr_apply_mask(uint8_t* rows, int32_t version, int32_t mask) {
    const int32_t n = size_of(version);
    for (int32_t y = 0; y < n; ++y) {
        for (int32_t x = 0; x < n; ++x) {
            uint8_t& m = at(rows, x, y);
            if ((m & QR_MODULE_FUNCTION) != 0) continue;
            const bool data = (m & QR_MODULE_DATA) != 0;
            // The raw data bit stays and the masked bit is worked out afresh from it, so masks can
            // be tried one after another without undoing the last one.
            m = static_cast<uint8_t>((m & ~QR_MODULE_MASKED) |
                                     (data != mask_bit(mask, x, y) ? QR_MODULE_MASKED : 0));
        }
    }
}

// Four rules over the masked matrix (dark: a dark function module or a dark masked data bit):
// a run of 6 or more modules of one colour in a row or column adds its length - 2 (a run of 5
// adds nothing); each 2 x 2 block of one colour adds 3; each dark-light-dark-dark-dark-light-
// dark sequence in a row or column whose neighbours on both sides are light (or beyond the edge)
// adds 40; the share of light modules p (percent, truncated) adds |50 - p| / 5 x 10.
int32_t qr_mask_penalty(const uint8_t* rows, int32_t version) {
    const int32_t n = size_of(version);
    int32_t score = 0;
    const auto dark = [&](int32_t x, int32_t y, bool vertical) {
        // The second pass swaps the coordinates, so the same loops score columns.
        return vertical ? is_dark(rows, y, x) : is_dark(rows, x, y);
    };
    for (int pass = 0; pass < 2; ++pass) {
        const bool vertical = pass == 1;
        for (int32_t y = 0; y < n; ++y) {
            int32_t run = 1;
            // Going one step past the end closes the last run of the line.
            for (int32_t x = 1; x <= n; ++x) {
                if (x < n && dark(x, y, vertical) == dark(x - 1, y, vertical)) {
                    ++run;
                    continue;
                }
                if (run >= 6) score += run - 2;
                run = 1;
            }
            static constexpr bool kPattern[7] = {true, false, true, true, true, false, true};
            for (int32_t x = 0; x + 7 <= n; ++x) {
                bool match = true;
                for (int32_t k = 0; k < 7 && match; ++k)
                    match = dark(x + k, y, vertical) == kPattern[k];
                if (!match) continue;
                const bool left_light = x == 0 || !dark(x - 1, y, vertical);
                const bool right_light = x + 7 == n || !dark(x + 7, y, vertical);
                if (left_light && right_light) score += 40;
            }
        }
    }
    int32_t light = 0;
    for (int32_t y = 0; y < n; ++y) {
        for (int32_t x = 0; x < n; ++x) {
            const bool d = is_dark(rows, x, y);
            light += d ? 0 : 1;
            // Counted at the block's top left module, so blocks overlap: a solid 3 x 3 area holds
            // four of them and adds 12.
            if (x + 1 < n && y + 1 < n && d == is_dark(rows, x + 1, y) &&
                d == is_dark(rows, x, y + 1) && d == is_dark(rows, x + 1, y + 1)) {
                score += 3;
            }
        }
    }
    // Both divisions truncate, so the score moves in steps of 10. With n = 49, 1300 light modules
    // give 54 percent and add nothing, while 1350 give 56 and add 10.
    const int32_t p = light * 100 / (n * n);
    score += std::abs(50 - p) / 5 * 10;
    return score;
}

// Level and mask make 5 bits, followed by a 10-bit remainder of division by 0x537. The final
// exclusive-or keeps level M with mask 0 from being all light. Level L with mask 0 gives 0x77C4.
// Both copies land on modules that qr_place_function_patterns reserved, so no data is overwritten.
void qr_place_format_info(uint8_t* rows, int32_t version, int32_t level, int32_t mask) {
    const uint32_t data = kLevelBits[level] << 3 | static_cast<uint32_t>(mask);
    uint32_t rem = data;
    for (int i = 0; i < 10; ++i) rem = (rem << 1) ^ ((rem >> 9) * 0x537);
    const uint32_t bits = (data << 10 | rem) ^ 0x5412;
    const auto bit = [bits](int32_t i) { return ((bits >> i) & 1u) != 0; };
    const int32_t n = size_of(version);
    for (int32_t i = 0; i <= 5; ++i) set_function(rows, 8, i, bit(i));
    // Row 6 is stepped over here, and column 6 after bit 8, because the timing patterns own those
    // modules.
    set_function(rows, 8, 7, bit(6));
    set_function(rows, 8, 8, bit(7));
    set_function(rows, 7, 8, bit(8));
    for (int32_t i = 9; i < 15; ++i) set_function(rows, 14 - i, 8, bit(i));
    for (int32_t i = 0; i < 8; ++i) set_function(rows, n - 1 - i, 8, bit(i));
    for (int32_t i = 8; i < 15; ++i) set_function(rows, 8, n - 15 + i, bit(i));
    set_function(rows, 8, n - 8, true);
}

// Runs the whole encoding and answers the size in modules, or 0 on refusal, in which case rows is
// untouched. While it works, rows holds flag bytes; on success each module of the symbol ends as 1
// or 0. A mask of -1 tries all eight.
int32_t qr_build_matrix(uint8_t* rows, const uint8_t* text, int32_t length, int32_t version,
                        int32_t level, int32_t mask, int32_t sa_index, int32_t sa_total,
                        int32_t sa_parity) {
    if (!offered(version, level) || mask < -1 || mask > 7 || length < 0) return 0;
    uint8_t stream[QR_STREAM_BYTES];
    const int32_t bits = qr_encode_data(stream, text, length, qr_version_class(version), sa_index,
                                        sa_total, sa_parity);
    if (bits < 0) return 0;
    // The symbol keeps the requested version, so the stream must fit that version itself: a
    // larger version of the class would give a symbol of another size than was asked for.
    if (qr_choose_version(bits, version, level) != version) return 0;
    const QrBlocks& b = kBlocks[version - 1][level];
    const int32_t data_count = qr_data_codewords(version, level);
    uint8_t data[kMaxCodewords] = {};
    // The fit check above bounds this copy to data_count bytes; without it a long stream could
    // overrun data.
    std::memcpy(data, stream, static_cast<size_t>((bits + 7) / 8));
    // Terminator and byte boundary are zero bits already; then the pad codewords.
    const int32_t used = std::min((bits + 4 + 7) / 8, data_count);
    for (int32_t k = used; k < data_count; ++k) data[k] = (k - used) % 2 == 0 ? 0xEC : 0x11;
    // Error correction per block, data and correction codewords interleaved.
    const int32_t blocks = b.blocks1 + b.blocks2;
    uint8_t ec[8][64] = {};
    int32_t start[8] = {};
    int32_t length_of[8] = {};
    for (int32_t k = 0, offset = 0; k < blocks; ++k) {
        start[k] = offset;
        length_of[k] = k < b.blocks1 ? b.data1 : b.data2;
        qr_reed_solomon(data + offset, length_of[k], ec[k], b.ec);
        offset += length_of[k];
    }
    uint8_t codewords[kMaxCodewords] = {};
    int32_t count = 0;
    const int32_t longest = b.blocks2 != 0 ? b.data2 : b.data1;
    // Takes one codeword from each block in turn, and shorter blocks drop out at the end. Version
    // 5 level Q starts with data[0], data[15], data[30], data[46], and its last round draws on the
    // two longer blocks alone.
    for (int32_t i = 0; i < longest; ++i) {
        for (int32_t k = 0; k < blocks; ++k) {
            if (i < length_of[k]) codewords[count++] = data[start[k] + i];
        }
    }
    for (int32_t i = 0; i < b.ec; ++i) {
        for (int32_t k = 0; k < blocks; ++k) codewords[count++] = ec[k][i];
    }
    qr_place_function_patterns(rows, version);
    qr_place_data(rows, version, codewords, count);
    int32_t chosen = mask;
    if (chosen < 0) {
        int32_t best = -1;
        for (int32_t m = 0; m < 8; ++m) {
            qr_apply_mask(rows, version, m);
            const int32_t score = qr_mask_penalty(rows, version);
            // A strict comparison, so on a tie the lower mask number wins. The format modules are
            // still light while scoring; placing them earlier could change the choice.
            if (best < 0 || score < best) {
                best = score;
                chosen = m;
            }
        }
    }
    // Needed after the trials too, since rows then holds mask 7 whichever one won.
    qr_apply_mask(rows, version, chosen);
    qr_place_format_info(rows, version, level, chosen);
    const int32_t n = size_of(version);
    for (int32_t y = 0; y < n; ++y) {
        // This drops the flags, so the mask, penalty and format steps cannot be run on rows
        // afterwards.
        for (int32_t x = 0; x < n; ++x) at(rows, x, y) = is_dark(rows, x, y) ? 1 : 0;
    }
    return n;
}
