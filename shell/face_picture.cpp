// The face picture, decoded from the PNG that tools/facegen drew at build time and that the
// program carries inside itself.
#include "shell/face_picture.h"

#include <cstddef>

#include "platform/image_codec.h"
#include "shell/keyboard.h"

extern const unsigned char qel_face_png[];
extern const std::size_t qel_face_png_size;

const PlatformImage* shell_face_picture() {
    static const PlatformImage face = platform_image_decode_png(qel_face_png, qel_face_png_size);
    // The key table's rectangles are only right on a picture of the expected size.
    if (face.width() != FACE_WIDTH || face.height() != FACE_HEIGHT) return nullptr;
    return &face;
}
