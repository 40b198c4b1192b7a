// The calculator's face picture (996 x 2046, drawn at build time by tools/facegen) as an
// off-screen picture, made once on first use.
#pragma once

#include "platform/image.h"

// Null when the picture is not there.
const PlatformImage* shell_face_picture();
