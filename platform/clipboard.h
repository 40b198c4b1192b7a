// The desktop clipboard for pictures: putting one there for other programs to paste, and
// reading the one that is there. Window thread only, once the application runs.
#pragma once

#include "platform/image.h"

// Puts picture on the clipboard as a bitmap, replacing what was there; the clipboard keeps
// its own copy. false (nothing changed) when the clipboard cannot be opened, for instance while
// another program holds it, or the picture is empty or too large for a bitmap.
bool platform_clipboard_put_image(const PlatformImage& picture);

// The bitmap on the clipboard as RGB; an empty picture when there is none or the clipboard
// cannot be opened.
PlatformImage platform_clipboard_get_image();
