// Smooth scaling of off-screen pictures (the face at the window's scale), done by the toolkit,
// whose filter is better than anything worth writing here. Any thread.
#pragma once

#include "platform/image.h"

// src scaled to width x height with a high-quality filter; an empty picture for sizes of zero
// or less.
PlatformImage platform_image_scale_smooth(const PlatformImage& src, int32_t width, int32_t height);
