// Fitting the window to the face.
#include "shell/face_fit.h"

#include <cmath>

FaceFit shell_fit_face(PlatformSize view, PlatformSize face) {
    if (view.width <= 0 || view.height <= 0 || face.width <= 0 || face.height <= 0) {
        return FaceFit{view, 0.0};
    }
    const double rw = static_cast<double>(view.width) / face.width;
    const double rh = static_cast<double>(view.height) / face.height;
    if (rh < rw) {
        return FaceFit{PlatformSize{shell_face_scale(rh, face.width), view.height}, rh};
    }
    return FaceFit{PlatformSize{view.width, shell_face_scale(rw, face.height)}, rw};
}

int32_t shell_face_scale(double scale, int32_t length) {
    return static_cast<int32_t>(std::trunc(length * scale));
}
