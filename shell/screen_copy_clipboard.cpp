// The screen copy's way to the desktop clipboard (the platform's picture clipboard).
#include "platform/clipboard.h"
#include "shell/screen_copy.h"

bool shell_copy_bitmap_to_clipboard(const PlatformImage& picture) {
    return platform_clipboard_put_image(picture);
}
