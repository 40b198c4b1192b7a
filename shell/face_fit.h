// Fitting the window to the face picture's proportions after a resize: the new view size and
// face scale for a view of w x h showing a face of W x H. Pure arithmetic.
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
