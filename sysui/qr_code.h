// The help link's QR code: the catalogue's F2 builds a web link to the highlighted command's
// help page and shows it full-screen as a QR code for a phone to scan.
//
// Owns the link (prefix, labelled query, check value) and the QR screen with its keys. The
// symbol itself (segmentation, error correction, masking) is the QR library's work; this module
// asks it for a version-8, level-L symbol and refuses anything else. Not here: which command's
// text is handed over (the catalogue), the backlight level itself (app_settings.backlight_level,
// base/app_settings.h, the System application's setting). Calculator thread only.
#pragma once

#include <cstdint>
#include <string>

#include "base/key_queue.h"

// The link: "https://" QR_HELP_HOST QR_HELP_PATH, then the query. The host is a setting of
// ours; its length keeps the prefix at 38 characters, so that the catalogue's 120-character
// limit and the link's 192-character limit meet exactly.
constexpr const char* QR_HELP_HOST = "help.example";
constexpr const char* QR_HELP_PATH = "/math/index.php?q=";
constexpr int32_t QR_LINK_MAX = 192;  // characters, without the terminating zero

// The symbol the QR screen asks for, and the room of the matrix (version 40).
constexpr int32_t QR_VERSION = 8;
constexpr int32_t QR_MATRIX_ROOM = 177;
constexpr int32_t QR_MODULE_PIXELS = 4;

// The check value over the query text (from "I-" through the application code): the text two
// characters at a time as little-endian 16-bit words (an odd length takes the terminating zero
// into its last word), each mixed in by rotation, exclusive-or and addition.
uint16_t qr_query_check_value(const char* text, int32_t length);

// Builds the query and the link for the application code (three characters, "X00" ...) and the
// catalogue's text ("+K-", the token code in four hexadecimal digits, the help page code), and
// runs the QR screen. Nonzero when the screen ended with AC or QUIT (*key holds that key), 0
// otherwise (*key 30002 after EXIT).
int qr_build_help_query(KeyCode* key, const char* app_code, const char* text);

// The whole link as qr_build_help_query hands it to the screen (not cut: the screen refuses a
// link over QR_LINK_MAX characters).
std::string qr_build_help_link(const char* app_code, const char* text);

// The QR screen. A link over 192 characters, or no heap room, shows "Memory ERROR"; a link the
// symbol cannot hold shows "System ERROR". Left and right change the backlight level within
// 1..5; EXIT ends with 0, AC and QUIT with 1; any other key draws the code again. *key receives
// the key that ended the screen (30002, 30015 or 30029). reserved1 and reserved2 are not read.
int qr_show_help_code(const char* link, int reserved1, int reserved2, KeyCode* key);
// Any thread. The link of the symbol the QR screen shows now; empty when it shows none.
std::string qr_current_text();

// What qr_encode is asked for. level 0 L, 1 M, 2 Q, 3 H; mask -1 lets the encoder choose (the
// only choice the library offers); length 0 takes the text up to its zero; sa_index 255 is no
// structured append (the only form offered).
struct QrEncodeParams {
    int32_t level;
    int32_t version;
    int32_t mask;
    int32_t length;
    int32_t sa_index;
    int32_t sa_total;
    int32_t sa_parity;
};

// Encodes text as a symbol of exactly the requested version into rows (QR_MATRIX_ROOM rows of
// QR_MATRIX_ROOM bytes; module (x, y) is rows[y * QR_MATRIX_ROOM + x], 1 dark, 0 light).
// Answers the symbol's size in modules (4 x version + 17), 0 when the text does not fit that
// version or the parameters ask for what is not offered.
int32_t qr_encode(const QrEncodeParams* params, uint8_t* rows, const char* text);

// Draws an n x n symbol from rows (as qr_encode fills them) over the whole display, white
// around it, each module 4 x 4 pixels, centred (version 8: 196 pixels at x 94, y 10), and shows
// the display. -1 when 4n is above 212 and not exactly 216 (nothing drawn), else 0.
int qr_draw_matrix(int32_t n, const uint8_t* rows);
