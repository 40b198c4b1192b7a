// Fitting the window to the face picture's proportions after a resize (the new view size and
// face scale for a view of w x h showing a face of W x H), and the face scale of the first
// window. Pure arithmetic.
#pragma once

#include <cstdint>

#include "platform/geometry.h"

struct FaceFit {
    PlatformSize view;  // the view size to resize to
    double scale;       // FaceScale
};

// rw = w / W and rh = h / H; the smaller ratio wins: rh < rw gives trunc(W x rh) by h with scale
// rh, otherwise w by trunc(H x rw) with scale rw. A size of zero or less answers scale 0.
FaceFit shell_fit_face(PlatformSize view, PlatformSize face);

// A face length in window pixels: trunc(length x scale).
int32_t shell_face_scale(double scale, int32_t length);

// The face scale at which the display shows at 1:1 (one LCD unit is two face pixels).
constexpr double FACE_SCALE_DISPLAY_1_TO_1 = 0.5;
// The smallest face the window can be made (its minimum size).
constexpr double FACE_SCALE_MIN = 0.2;

// The face scale of the first window, on a screen whose work area (without panels) is
// work_area, for a window whose frame adds decorations to the view. The whole window must fit
// the work area. Within that, the display shows at 1:1 or at the largest whole multiple of it
// that fits, so that every LCD pixel covers whole window pixels; when not even 1:1 fits, the
// largest scale that fits (at least FACE_SCALE_MIN). An unknown work area (zero or less) gives
// 1:1.
double shell_first_face_scale(PlatformSize work_area, PlatformSize decorations, PlatformSize face);
