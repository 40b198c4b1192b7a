// The QR Code encoder of the help link (model 2 of ISO/IEC 18004): the text is cut into mode
// segments, written as a bit stream, padded to the version's data capacity, given Reed-Solomon
// error correction, placed into the matrix with the function patterns, masked (the mask chosen
// by penalty score unless one is asked for) and finished with the format and version
// information. Versions 1 to 9 (the first version class) at all four levels are offered; that
// covers the help link's version 8 at level L.
//
// The matrix: QR_MATRIX_ROOM rows of QR_MATRIX_ROOM bytes; module (x, y) is
// rows[y * QR_MATRIX_ROOM + x]. While it is built a module byte holds QR_MODULE_FUNCTION (a
// function-pattern module, never masked), QR_MODULE_FUNCTION_DARK, QR_MODULE_DATA (the data bit
// before masking) and QR_MODULE_MASKED (the data bit after masking); at the end every byte is 1
// (dark) or 0 (light). Not here: the link and the screen (qr_code.h). Calculator thread only.
#pragma once

#include <cstdint>

constexpr uint8_t QR_MODULE_FUNCTION = 0x20;
constexpr uint8_t QR_MODULE_FUNCTION_DARK = 0x10;
constexpr uint8_t QR_MODULE_DATA = 0x02;
constexpr uint8_t QR_MODULE_MASKED = 0x01;

// The room of the data bit stream: 1,552 bits (194 bytes), the data capacity of version 8 at
// level L.
constexpr int32_t QR_STREAM_BITS = 1552;
constexpr int32_t QR_STREAM_BYTES = QR_STREAM_BITS / 8;
// The versions the encoder offers.
constexpr int32_t QR_VERSION_MAX = 9;

// Segment modes (their 4-bit mode indicators).
enum QrMode : int32_t {
    QR_MODE_NUMERIC = 1,
    QR_MODE_ALPHANUMERIC = 2,
    QR_MODE_BYTE = 4,
    QR_MODE_KANJI = 8,
};

// The version class of a version: 0 for 1..9, 1 for 10..26, 2 for 27..40.
int32_t qr_version_class(int32_t version);
// The mode a segment starting at text[at] takes (text of length bytes), by the segmentation
// rules of the version class.
QrMode qr_choose_mode(const uint8_t* text, int32_t length, int32_t at, int32_t version_class);
// The number of characters (a Kanji pair counts one) of the segment of that mode starting at
// text[at]; the segment's bytes are the characters' bytes.
int32_t qr_count_mode_chars(const uint8_t* text, int32_t length, int32_t at, QrMode mode,
                            int32_t version_class);
// Appends the low n bits of value (high bit first) to the stream at bit position pos; answers
// the new position, or -1 when pos is -1 or the stream would pass QR_STREAM_BITS.
int32_t qr_put_bits(uint8_t* stream, int32_t pos, uint32_t value, int32_t n);
// Writes the segments of the text (structured append header first when sa_index is not 255)
// into the stream with the character-count widths of the version class; answers the bit count,
// or -1 when the stream overflows.
int32_t qr_encode_data(uint8_t* stream, const uint8_t* text, int32_t length, int32_t version_class,
                       int32_t sa_index, int32_t sa_total, int32_t sa_parity);
// The smallest version from the requested one's class upwards (within the offered versions) whose
// data capacity at the level (0 L, 1 M, 2 Q, 3 H) holds bits; 0 when none does.
int32_t qr_choose_version(int32_t bits, int32_t version, int32_t level);
// The data codewords of a version and level (0 for one not offered).
int32_t qr_data_codewords(int32_t version, int32_t level);
// Reed-Solomon error correction over GF(256) with the polynomial 0x11D: the ec_count correction
// codewords of the data_count data codewords into ec.
void qr_reed_solomon(const uint8_t* data, int32_t data_count, uint8_t* ec, int32_t ec_count);
// The function patterns of a symbol of version v into rows (cleared first for its n x n
// modules): finder patterns with their separators at three corners, the timing patterns, the
// alignment patterns, the dark module and the reserved format and version areas.
void qr_place_finder(uint8_t* rows, int32_t x, int32_t y);
void qr_place_alignment(uint8_t* rows, int32_t version);
void qr_place_function_patterns(uint8_t* rows, int32_t version);
// The 18-bit version information (versions 7 and up) in its two places.
void qr_place_version_info(uint8_t* rows, int32_t version);
// The codewords' bits in the zig-zag order into the non-function modules (QR_MODULE_DATA).
void qr_place_data(uint8_t* rows, int32_t version, const uint8_t* codewords, int32_t count);
// Sets QR_MODULE_MASKED of every data module: its data bit exclusive-or the mask's pattern.
void qr_apply_mask(uint8_t* rows, int32_t version, int32_t mask);
// The penalty score of the masked matrix (see the .cpp for the four rules).
int32_t qr_mask_penalty(const uint8_t* rows, int32_t version);
// The 15-bit format information of the level and mask in its two places.
void qr_place_format_info(uint8_t* rows, int32_t version, int32_t level, int32_t mask);
// The whole symbol of a version from the text: answers its size in modules (4 x version + 17),
// or 0 when the text does not fit the version's class, the version or level is not offered, or
// the mask is outside -1..7 (-1 chooses by penalty, a tie keeping the lower mask number).
int32_t qr_build_matrix(uint8_t* rows, const uint8_t* text, int32_t length, int32_t version,
                        int32_t level, int32_t mask, int32_t sa_index, int32_t sa_total,
                        int32_t sa_parity);
