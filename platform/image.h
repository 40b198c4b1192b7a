// Off-screen RGB pictures: the surface the shell draws on before a window shows it (the window
// shows nothing that is not in it, and draws it again whenever the window system lost it), and
// the pictures drawn onto it. Pure memory, no window system; every operation clips to the
// picture.
//
// Scaling the face with the toolkit's filter is image_scale.h; decoding pictures image_codec.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/geometry.h"

struct PlatformRgb {
    uint8_t red;
    uint8_t green;
    uint8_t blue;
};

// Rows top to bottom, three bytes (red, green, blue) per pixel, no padding.
class PlatformImage {
  public:
    PlatformImage() = default;
    PlatformImage(int32_t width, int32_t height, PlatformRgb fill = {255, 255, 255});

    int32_t width() const { return width_; }
    int32_t height() const { return height_; }
    PlatformSize size() const { return {width_, height_}; }
    bool empty() const { return width_ <= 0 || height_ <= 0; }
    uint8_t* data() { return pixels_.data(); }
    const uint8_t* data() const { return pixels_.data(); }
    size_t row_bytes() const { return static_cast<size_t>(width_) * 3; }

    // Outside the picture: get answers black, set does nothing.
    PlatformRgb pixel(int32_t x, int32_t y) const;
    void set_pixel(int32_t x, int32_t y, PlatformRgb colour);

    void fill_rect(const PlatformRect& r, PlatformRgb colour);
    // Complements every channel inside r.
    void invert_rect(const PlatformRect& r);
    // A one-pixel line from (x1, y1) to (x2, y2), both ends included.
    void draw_line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, PlatformRgb colour);
    // Copies the source rectangle of src to (x, y) of this picture, clipped on both sides.
    void blit(int32_t x, int32_t y, const PlatformImage& src, const PlatformRect& from);
    // The bounding box of the pixels inside r (clipped to both pictures) where this picture and
    // other differ, both taken at the same coordinates; empty when they agree there.
    PlatformRect differing_area(const PlatformImage& other, const PlatformRect& r) const;
    // Copies src's rectangle `from` stretched to `to` by taking the nearest source pixel;
    // keeps pixel art sharp (the display).
    void stretch_nearest(const PlatformRect& to, const PlatformImage& src,
                         const PlatformRect& from);
    // The same, writing only the pixels of `to` inside `only`, each as the whole stretch would.
    void stretch_nearest(const PlatformRect& to, const PlatformImage& src, const PlatformRect& from,
                         const PlatformRect& only);
    // The same mapping of `from` onto `to`, but each pixel is the mean of the source area it
    // covers, weighted by how much of each source pixel lies in it (area averaging): a picture
    // shrunk this way stays readable where taking the nearest pixel drops whole rows and
    // columns. Only the pixels of `to` inside `only` are written, each exactly as a whole
    // stretch would write it, so a part can be redrawn alone. Source pixels outside src count
    // as its nearest edge pixel. The weights are exact integers (every edge of a pixel lies on
    // a multiple of 1 / to's length), and the mean is rounded half up.
    void stretch_area_average(const PlatformRect& to, const PlatformImage& src,
                              const PlatformRect& from, const PlatformRect& only);

  private:
    int32_t width_ = 0;
    int32_t height_ = 0;
    std::vector<uint8_t> pixels_;
};
