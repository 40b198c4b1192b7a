// Fitting the window to the face.
#include "shell/face_fit.h"

#include <algorithm>
#include <cmath>

// Scales the face evenly into window pixels: shell_fit_face trims the view along the axis with
// room to spare, cutting the length with shell_face_scale, and shell_first_face_scale picks the
// opening scale. A 996 x 2046 face in a 996 x 1023 view gives 498 x 1023 at 0.5.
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

double shell_first_face_scale(PlatformSize work_area, PlatformSize decorations, PlatformSize face) {
    if (work_area.width <= 0 || work_area.height <= 0 || face.width <= 0 || face.height <= 0) {
        return FACE_SCALE_DISPLAY_1_TO_1;
    }
    const double fit =
        std::min(static_cast<double>(work_area.width - decorations.width) / face.width,
                 static_cast<double>(work_area.height - decorations.height) / face.height);
    // A fit of 0.44 stays 0.44, and a negative one, from decorations larger than the work area,
    // becomes 0.2. Past this line, 1.2 gives 0.5 x floor(2.4) = 1.0.
    if (fit < FACE_SCALE_DISPLAY_1_TO_1) return std::max(fit, FACE_SCALE_MIN);
    return FACE_SCALE_DISPLAY_1_TO_1 * std::floor(fit / FACE_SCALE_DISPLAY_1_TO_1);
}
