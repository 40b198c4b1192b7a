// The calculator's face picture for the desktop shell, drawn by our own code: the body, the
// display window where the shell paints the display, and the 50 keys exactly at the rectangles
// of the shell's key table (shell/keyboard.h) with their labels rendered by FreeType from
// DejaVu Sans. Written as an 8-bit RGB PNG of 996 x 2046 pixels (base/png_write.h, on
// libpng).
//
// Usage: facegen <DejaVu font folder> <output.png> [<output.cpp>]
// The optional C++ source holds the same PNG bytes as `qel_face_png` / `qel_face_png_size`, for
// a program that carries the picture inside itself.
//
// It owns only the artwork; where the keys are and what they do is the shell's key table.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/png_write.h"
#include "shell/keyboard.h"
#include "tools/canvas.h"

namespace {

[[noreturn]] void fail(const std::string& message) {
    std::fprintf(stderr, "facegen: %s\n", message.c_str());
    std::exit(1);
}

}  // namespace

void tool_fail(const std::string& message) {
    fail(message);
}

namespace {

// ---- The face ----------------------------------------------------------------------------------

enum class Style { FUNCTION, DARK, SHIFT, ALPHA, LIGHT, ACCENT, CURSOR };

struct KeyArt {
    const char* label;
    const char* superscript;  // raised after the label, or null
    Style style;
    int size;  // label pixel size
};

// The artwork of each row of the key table, in its order.
const std::array<KeyArt, FACE_KEY_COUNT> KEY_ART{{
    {"▲", nullptr, Style::CURSOR, 26},     {"▼", nullptr, Style::CURSOR, 26},
    {"◀", nullptr, Style::CURSOR, 26},     {"▶", nullptr, Style::CURSOR, 26},
    {"F1", nullptr, Style::FUNCTION, 28},  {"F2", nullptr, Style::FUNCTION, 28},
    {"F3", nullptr, Style::FUNCTION, 28},  {"F4", nullptr, Style::FUNCTION, 28},
    {"F5", nullptr, Style::FUNCTION, 28},  {"F6", nullptr, Style::FUNCTION, 28},
    {"SHIFT", nullptr, Style::SHIFT, 24},  {"OPTN", nullptr, Style::DARK, 24},
    {"VARS", nullptr, Style::DARK, 24},    {"MENU", nullptr, Style::DARK, 24},
    {"ALPHA", nullptr, Style::ALPHA, 24},  {"x²", nullptr, Style::DARK, 30},
    {"^", nullptr, Style::DARK, 30},       {"EXIT", nullptr, Style::DARK, 24},
    {"X,θ,T", nullptr, Style::DARK, 26},   {"log", nullptr, Style::DARK, 28},
    {"ln", nullptr, Style::DARK, 28},      {"sin", nullptr, Style::DARK, 28},
    {"cos", nullptr, Style::DARK, 28},     {"tan", nullptr, Style::DARK, 28},
    {"a b/c", nullptr, Style::DARK, 24},   {"F↔D", nullptr, Style::DARK, 26},
    {"(", nullptr, Style::DARK, 30},       {")", nullptr, Style::DARK, 30},
    {",", nullptr, Style::DARK, 30},       {"→", nullptr, Style::DARK, 30},
    {"7", nullptr, Style::LIGHT, 42},      {"8", nullptr, Style::LIGHT, 42},
    {"9", nullptr, Style::LIGHT, 42},      {"DEL", nullptr, Style::ACCENT, 30},
    {"AC/ON", nullptr, Style::ACCENT, 28}, {"4", nullptr, Style::LIGHT, 42},
    {"5", nullptr, Style::LIGHT, 42},      {"6", nullptr, Style::LIGHT, 42},
    {"×", nullptr, Style::LIGHT, 42},      {"÷", nullptr, Style::LIGHT, 42},
    {"1", nullptr, Style::LIGHT, 42},      {"2", nullptr, Style::LIGHT, 42},
    {"3", nullptr, Style::LIGHT, 42},      {"+", nullptr, Style::LIGHT, 42},
    {"−", nullptr, Style::LIGHT, 42},      {"0", nullptr, Style::LIGHT, 42},
    {".", nullptr, Style::LIGHT, 42},      {"×10", "x", Style::LIGHT, 32},
    {"(−)", nullptr, Style::LIGHT, 34},    {"EXE", nullptr, Style::ACCENT, 32},
}};

// The letters that ALPHA gives, printed above their keys: (column, row) of the key.
struct Letter {
    char letter;
    int column;
    int row;
};
constexpr Letter LETTERS[] = {
    {'A', 7, 7}, {'B', 6, 7}, {'C', 5, 7}, {'D', 4, 7}, {'E', 3, 7}, {'F', 2, 7}, {'G', 7, 6},
    {'H', 6, 6}, {'I', 5, 6}, {'J', 4, 6}, {'K', 3, 6}, {'L', 2, 6}, {'M', 7, 5}, {'N', 6, 5},
    {'O', 5, 5}, {'P', 7, 4}, {'Q', 6, 4}, {'R', 5, 4}, {'S', 4, 4}, {'T', 3, 4}, {'U', 7, 3},
    {'V', 6, 3}, {'W', 5, 3}, {'X', 4, 3}, {'Y', 3, 3}, {'Z', 7, 2},
};

struct StyleColours {
    Rgb top;
    Rgb bottom;
    Rgb text;
};

StyleColours colours_of(Style style) {
    switch (style) {
        case Style::FUNCTION:
            return {{232, 234, 238}, {200, 204, 212}, {30, 34, 44}};
        case Style::DARK:
            return {{88, 94, 108}, {62, 66, 78}, {244, 245, 248}};
        case Style::SHIFT:
            return {{250, 208, 80}, {226, 176, 40}, {40, 32, 10}};
        case Style::ALPHA:
            return {{232, 86, 86}, {196, 52, 56}, {255, 255, 255}};
        case Style::LIGHT:
            return {{248, 248, 250}, {218, 220, 226}, {28, 30, 38}};
        case Style::ACCENT:
            return {{78, 146, 232}, {44, 104, 196}, {255, 255, 255}};
        case Style::CURSOR:
            return {{110, 116, 130}, {80, 86, 100}, {236, 238, 242}};
    }
    return {};
}

const Rgb BACKGROUND{238, 239, 241};
const Rgb BODY_TOP{64, 68, 80};
const Rgb BODY_BOTTOM{34, 36, 44};

void draw_body(Canvas& canvas, Font& bold, Font& regular) {
    canvas.fill_rect(0, 0, canvas.width(), canvas.height(), BACKGROUND);
    canvas.round_rect(0, 0, FACE_WIDTH, FACE_HEIGHT, 96, BODY_TOP, BODY_BOTTOM);

    // The dark glass panel that holds the display.
    canvas.round_rect(40, 120, FACE_WIDTH - 40, 744, 44, {30, 32, 38}, {20, 21, 26});
    // The display window: a black frame around the area the shell paints.
    canvas.round_rect(FACE_LCD_X - 16, FACE_LCD_Y - 16, FACE_LCD_X + FACE_LCD_WIDTH + 16,
                      FACE_LCD_Y + FACE_LCD_HEIGHT + 16, 10, {6, 6, 8}, {6, 6, 8});
    canvas.fill_rect(FACE_LCD_X, FACE_LCD_Y, FACE_LCD_X + FACE_LCD_WIDTH,
                     FACE_LCD_Y + FACE_LCD_HEIGHT, {214, 219, 212});

    const std::u32string name = decode_utf8("Qel");
    bold.draw(canvas, name, 52, 96, 214, {226, 229, 236});
    const std::u32string subtitle = decode_utf8("COLOUR GRAPHING CALCULATOR");
    const int width = regular.measure(subtitle, 20);
    regular.draw(canvas, subtitle, 20, FACE_WIDTH - 96 - width, 210, {150, 156, 170});

    // The round pad behind the cursor keys.
    const FaceKeyRect& up = face_key_table[0];
    const double cx = up.x + up.width / 2.0;
    const double cy = (up.y + face_key_table[1].y + face_key_table[1].height) / 2.0;
    const double r = 124;
    canvas.round_rect(cx - r - 2, cy - r, cx + r + 2, cy + r + 6, r, {18, 19, 24}, {18, 19, 24});
    canvas.round_rect(cx - r, cy - r, cx + r, cy + r, r, {74, 78, 92}, {46, 49, 58});
    canvas.round_rect(cx - 30, cy - 30, cx + 30, cy + 30, 30, {40, 42, 50}, {58, 62, 72});
}

void draw_key(Canvas& canvas, const FaceKeyRect& key, const KeyArt& art, Font& bold) {
    const StyleColours c = colours_of(art.style);
    const double x0 = key.x, y0 = key.y, x1 = key.x + key.width, y1 = key.y + key.height;
    const double radius = art.style == Style::CURSOR ? 14 : std::min(16.0, key.height / 4.0);
    // A soft shadow below, then the key with its highlight rim.
    canvas.round_rect(x0 + 1, y0 + 4, x1 + 1, y1 + 5, radius, {12, 12, 16}, {12, 12, 16});
    canvas.round_rect(x0, y0, x1, y1, radius, mix(c.top, {255, 255, 255}, 0.35), c.bottom);
    canvas.round_rect(x0 + 2, y0 + 2, x1 - 2, y1 - 3, radius - 2, c.top, c.bottom);

    const std::u32string label = decode_utf8(art.label);
    int size = art.size;
    const std::u32string sup = art.superscript ? decode_utf8(art.superscript) : U"";
    const int sup_size = size * 2 / 3;
    auto total_width = [&](int s) {
        return bold.measure(label, s) + (sup.empty() ? 0 : bold.measure(sup, s * 2 / 3) + 1);
    };
    while (size > 10 && total_width(size) > key.width - 14) --size;
    const int width = total_width(size);
    const int left = key.x + (key.width - width) / 2;
    const int baseline = key.y + (key.height + bold.cap_height(size)) / 2;
    bold.draw(canvas, label, size, left, baseline, c.text);
    if (!sup.empty()) {
        bold.draw(canvas, sup, sup_size, left + bold.measure(label, size) + 1, baseline - size / 2,
                  c.text);
    }
}

void draw_letters(Canvas& canvas, Font& bold) {
    for (const Letter& letter : LETTERS) {
        for (const FaceKeyRect& key : face_key_table) {
            if (key.position != static_cast<uint32_t>(letter.column << 4 | letter.row)) continue;
            const std::u32string text(1, static_cast<char32_t>(letter.letter));
            const int width = bold.measure(text, 22);
            bold.draw(canvas, text, 22, key.x + key.width - width - 4, key.y - 8, {240, 96, 96});
        }
    }
}

// Every key must show on the picture: at least 90% of its rectangle differs from the picture
// without the keys.
void check_keys(const Canvas& before, const Canvas& after) {
    for (int i = 0; i < FACE_KEY_COUNT; ++i) {
        const FaceKeyRect& key = face_key_table[i];
        int changed = 0;
        for (int y = key.y; y < key.y + key.height; ++y)
            for (int x = key.x; x < key.x + key.width; ++x) {
                const Rgb a = before.at(x, y), b = after.at(x, y);
                if (a.r != b.r || a.g != b.g || a.b != b.b) ++changed;
            }
        if (changed * 10 < key.width * key.height * 9) {
            fail("key " + std::to_string(i) + " does not show on the face");
        }
    }
}

// ---- Output ----------------------------------------------------------------------------------

std::vector<uint8_t> cpp_source_of(const std::vector<uint8_t>& png) {
    std::string text =
        "// Generated by tools/facegen: the face picture as PNG bytes. Do not edit.\n"
        "#include <cstddef>\n"
        "extern const unsigned char qel_face_png[];\n"
        "extern const std::size_t qel_face_png_size;\n"
        "const unsigned char qel_face_png[] = {\n";
    char number[8];
    for (size_t i = 0; i < png.size(); ++i) {
        std::snprintf(number, sizeof number, "%u,", png[i]);
        text += number;
        if (i % 24 == 23) text += '\n';
    }
    text += "};\nconst std::size_t qel_face_png_size = sizeof qel_face_png;\n";
    return {text.begin(), text.end()};
}

std::vector<uint8_t> encode_png(const Canvas& canvas) {
    const int w = canvas.width(), h = canvas.height();
    std::vector<uint8_t> rgb;
    rgb.reserve(static_cast<size_t>(w) * h * 3);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const Rgb p = canvas.at(x, y);
            rgb.insert(rgb.end(), {p.r, p.g, p.b});
        }
    }
    std::vector<uint8_t> png =
        png_encode_rgb(rgb.data(), static_cast<uint32_t>(w), static_cast<uint32_t>(h));
    if (png.empty()) fail("cannot encode the face picture");
    return png;
}

// Writes bytes to the named file in its own folder (the build's), as the product's files are.
bool write_beside(const char* name, const std::vector<uint8_t>& bytes) {
    const std::filesystem::path file = std::filesystem::absolute(name);
    return png_write_file(file.parent_path(), file, bytes);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        fail("usage: facegen <DejaVu font folder> <output.png> [<output.cpp>]");
    }
    const std::string fonts = std::string(argv[1]) + "/";
    FT_Library library;
    if (FT_Init_FreeType(&library) != 0) fail("FreeType does not start");
    {
        Font bold(library, fonts + "DejaVuSans-Bold.ttf");
        Font regular(library, fonts + "DejaVuSans.ttf");
        Canvas canvas(FACE_WIDTH, FACE_HEIGHT);
        draw_body(canvas, bold, regular);
        const Canvas without_keys = canvas;
        for (int i = 0; i < FACE_KEY_COUNT; ++i) {
            draw_key(canvas, face_key_table[i], KEY_ART[i], bold);
        }
        draw_letters(canvas, bold);
        check_keys(without_keys, canvas);
        const std::vector<uint8_t> png = encode_png(canvas);
        if (!write_beside(argv[2], png)) fail(std::string("cannot write ") + argv[2]);
        if (argc == 4 && !write_beside(argv[3], cpp_source_of(png))) {
            fail(std::string("cannot write ") + argv[3]);
        }
    }
    FT_Done_FreeType(library);
    return 0;
}
