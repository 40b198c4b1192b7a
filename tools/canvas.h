// The drawing surface of the picture generators (facegen, elemgen): an RGB canvas with
// anti-aliased rounded rectangles and plain fills, and text rendered by FreeType from a font
// file. Header-only; each generator defines tool_fail, which reports a fault and ends it.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

[[noreturn]] void tool_fail(const std::string& message);

struct Rgb {
    uint8_t r, g, b;
};

inline Rgb mix(Rgb a, Rgb b, double t) {
    auto channel = [t](uint8_t x, uint8_t y) {
        return static_cast<uint8_t>(std::lround(x + (y - x) * std::clamp(t, 0.0, 1.0)));
    };
    return {channel(a.r, b.r), channel(a.g, b.g), channel(a.b, b.b)};
}

// ---- The canvas ------------------------------------------------------------------------------

class Canvas {
  public:
    Canvas(int width, int height) : width_(width), height_(height), pixels_(width * height) {}

    int width() const { return width_; }
    int height() const { return height_; }
    Rgb at(int x, int y) const { return pixels_[y * width_ + x]; }

    // Blends colour over pixel (x, y) with coverage 0..1.
    void blend(int x, int y, Rgb colour, double coverage) {
        if (x < 0 || y < 0 || x >= width_ || y >= height_ || coverage <= 0) return;
        Rgb& p = pixels_[y * width_ + x];
        p = coverage >= 1 ? colour : mix(p, colour, coverage);
    }

    // A rounded rectangle covering x0..x1-1, y0..y1-1 with anti-aliased corners of radius r,
    // shaded from top to bottom.
    void round_rect(double x0, double y0, double x1, double y1, double r, Rgb top, Rgb bottom) {
        r = std::min({r, (x1 - x0) / 2, (y1 - y0) / 2});
        for (int y = static_cast<int>(std::floor(y0)); y < static_cast<int>(std::ceil(y1)); ++y) {
            const double cy = y + 0.5;
            const Rgb colour = mix(top, bottom, (cy - y0) / std::max(1.0, y1 - y0));
            for (int x = static_cast<int>(std::floor(x0)); x < static_cast<int>(std::ceil(x1));
                 ++x) {
                const double cx = x + 0.5;
                const double dx = std::max({x0 + r - cx, cx - (x1 - r), 0.0});
                const double dy = std::max({y0 + r - cy, cy - (y1 - r), 0.0});
                double coverage = 1;
                if (dx > 0 && dy > 0) coverage = r + 0.5 - std::hypot(dx, dy);
                // Straight edges at fractional bounds.
                coverage = std::min(
                    {coverage, cx + 0.5 - x0, x1 - (cx - 0.5), cy + 0.5 - y0, y1 - (cy - 0.5)});
                blend(x, y, colour, std::min(coverage, 1.0));
            }
        }
    }

    void fill_rect(int x0, int y0, int x1, int y1, Rgb colour) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) blend(x, y, colour, 1);
    }

    const std::vector<Rgb>& pixels() const { return pixels_; }

  private:
    int width_;
    int height_;
    std::vector<Rgb> pixels_;
};

// ---- Text --------------------------------------------------------------------------------------

// A UTF-8 text as code points.
inline std::u32string decode_utf8(const std::string& text) {
    std::u32string out;
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<uint8_t>(text[i]);
        int extra = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
        char32_t point = extra == 0 ? c : c & (0x3F >> extra);
        for (int k = 1; k <= extra && i + k < text.size(); ++k) {
            point = (point << 6) | (static_cast<uint8_t>(text[i + k]) & 0x3F);
        }
        out.push_back(point);
        i += extra + 1;
    }
    return out;
}

class Font {
  public:
    Font(FT_Library library, const std::string& path) {
        if (FT_New_Face(library, path.c_str(), 0, &face_) != 0)
            tool_fail("cannot open font " + path);
    }
    ~Font() { FT_Done_Face(face_); }
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Width in pixels of the text at that pixel size.
    int measure(const std::u32string& text, int size) {
        FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(size));
        long width = 0;
        for (const char32_t c : text) {
            if (FT_Load_Char(face_, c, FT_LOAD_DEFAULT) != 0) continue;
            width += face_->glyph->advance.x;
        }
        return static_cast<int>((width + 32) >> 6);
    }

    // Draws the text with its pen starting at (x, baseline); anti-aliased.
    void draw(Canvas& canvas, const std::u32string& text, int size, int x, int baseline,
              Rgb colour) {
        FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(size));
        long pen = static_cast<long>(x) << 6;
        for (const char32_t c : text) {
            if (FT_Get_Char_Index(face_, c) == 0) tool_fail("font lacks a character of a label");
            if (FT_Load_Char(face_, c, FT_LOAD_RENDER) != 0) continue;
            const FT_GlyphSlot slot = face_->glyph;
            const FT_Bitmap& bitmap = slot->bitmap;
            const int left = static_cast<int>((pen + 32) >> 6) + slot->bitmap_left;
            const int top = baseline - slot->bitmap_top;
            for (unsigned row = 0; row < bitmap.rows; ++row)
                for (unsigned column = 0; column < bitmap.width; ++column) {
                    const uint8_t ink = bitmap.buffer[row * bitmap.pitch + column];
                    canvas.blend(left + static_cast<int>(column), top + static_cast<int>(row),
                                 colour, ink / 255.0);
                }
            pen += slot->advance.x;
        }
    }

    // Height of capital letters at that size, for vertical centring.
    int cap_height(int size) {
        FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(size));
        if (FT_Load_Char(face_, 'H', FT_LOAD_DEFAULT) != 0) return size * 7 / 10;
        return static_cast<int>(face_->glyph->metrics.height >> 6);
    }

  private:
    FT_Face face_ = nullptr;
};
