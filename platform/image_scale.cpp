// Smooth picture scaling on the toolkit's image class.
#include "platform/image_scale.h"

#include <wx/image.h>

#include <cstring>

// Copies the picture into a wxImage of equal size, lets that filter it and copies the result back;
// both memcpy calls rely on the two classes packing rows as RGB bytes without padding.
PlatformImage platform_image_scale_smooth(const PlatformImage& src, int32_t width, int32_t height) {
    if (width <= 0 || height <= 0 || src.empty()) return PlatformImage();
    if (width == src.width() && height == src.height()) return src;
    wxImage image(src.width(), src.height(), false);
    std::memcpy(image.GetData(), src.data(), src.row_bytes() * src.height());
    const wxImage scaled = image.Scale(width, height, wxIMAGE_QUALITY_HIGH);
    PlatformImage out(width, height);
    std::memcpy(out.data(), scaled.GetData(), out.row_bytes() * height);
    return out;
}
