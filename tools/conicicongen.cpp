// conicicongen: draws the list icons of the Conics forms with our own code and writes them as a
// C++ source file. Each icon is a 74 x 44 one-bit picture (10 bytes a row, MSB first, 440 bytes):
// a frame, dotted axes and the sketch of one curve of the form, sampled densely from its
// equation. Forms 1 and 2 share a picture. Nothing here is read from any file.
//
// Usage: conicicongen <output.cpp>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int kWidth = 74;
constexpr int kHeight = 44;
constexpr int kRowBytes = 10;
constexpr double kPi = 3.14159265358979323846;
// World units of the sketch: x from -4 to 4 across the inside of the frame, y in proportion.
constexpr double kScale = 8.6;  // pixels per unit
constexpr double kCentreX = 36.5;
constexpr double kCentreY = 21.5;

struct Icon {
    uint8_t bits[kHeight * kRowBytes] = {};

    void set(int x, int y) {
        if (x < 0 || x >= kWidth || y < 0 || y >= kHeight) return;
        bits[y * kRowBytes + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    }
    // Inside the frame only (one pixel of frame and one of margin).
    void plot(double wx, double wy) {
        const int x = static_cast<int>(std::lround(kCentreX + wx * kScale));
        const int y = static_cast<int>(std::lround(kCentreY - wy * kScale));
        if (x < 2 || x > kWidth - 3 || y < 2 || y > kHeight - 3) return;
        set(x, y);
    }
};

// The frame and the dotted axes through the world origin.
void frame(Icon& icon) {
    for (int x = 0; x < kWidth; ++x) {
        icon.set(x, 0);
        icon.set(x, kHeight - 1);
    }
    for (int y = 0; y < kHeight; ++y) {
        icon.set(0, y);
        icon.set(kWidth - 1, y);
    }
    const int ox = static_cast<int>(std::lround(kCentreX));
    const int oy = static_cast<int>(std::lround(kCentreY));
    for (int x = 2; x < kWidth - 2; x += 2) icon.set(x, oy);
    for (int y = 2; y < kHeight - 2; y += 2) icon.set(ox, y);
}

// A curve given by t -> (x, y) for t from t0 to t1, sampled finely enough to leave no gaps.
using Curve = std::function<void(double t, double& x, double& y)>;
void trace(Icon& icon, double t0, double t1, const Curve& curve) {
    constexpr int kSteps = 20000;
    for (int i = 0; i <= kSteps; ++i) {
        const double t = t0 + (t1 - t0) * i / kSteps;
        double x = 0;
        double y = 0;
        curve(t, x, y);
        if (std::isfinite(x) && std::isfinite(y)) icon.plot(x, y);
    }
}

// The polar curve r(θ) over a full turn.
void polar(Icon& icon, const std::function<double(double)>& r) {
    trace(icon, 0, 2 * kPi, [&](double t, double& x, double& y) {
        const double radius = r(t);
        x = radius * std::cos(t);
        y = radius * std::sin(t);
    });
}

// R = EP ÷ (1 ∓ E trig θ) of the polar forms: minus-cos, plus-cos, minus-sin, plus-sin.
void polar_ep(Icon& icon, double e, double p, int variant) {
    polar(icon, [=](double t) {
        const double trig = variant < 2 ? std::cos(t) : std::sin(t);
        const double den = variant % 2 == 0 ? 1 - e * trig : 1 + e * trig;
        return std::fabs(den) < 1e-3 ? NAN : e * p / den;
    });
}

void ellipse(Icon& icon, double h, double k, double a, double b) {
    trace(icon, 0, 2 * kPi, [=](double t, double& x, double& y) {
        x = h + a * std::cos(t);
        y = k + b * std::sin(t);
    });
}

// Both branches of a hyperbola opening left and right (across 0) or up and down (across 1).
void hyperbola(Icon& icon, double a, double b, int across) {
    for (int side : {-1, 1}) {
        trace(icon, -3, 3, [=](double t, double& x, double& y) {
            const double along = side * a * std::cosh(t);
            const double other = b * std::sinh(t);
            x = across == 0 ? along : other;
            y = across == 0 ? other : along;
        });
    }
}

Icon draw(int code) {
    Icon icon;
    frame(icon);
    switch (code) {
        case 1:  // X = A(Y − K)² + H, shared with X = AY² + BY + C
            trace(icon, -3, 3, [](double t, double& x, double& y) {
                y = t;
                x = 0.55 * (t - 0.4) * (t - 0.4) - 2.2;
            });
            break;
        case 3:
            trace(icon, -5, 5, [](double t, double& x, double& y) {
                x = t;
                y = 0.45 * (t - 0.8) * (t - 0.8) - 1.6;
            });
            break;
        case 4:
            trace(icon, -5, 5, [](double t, double& x, double& y) {
                x = t;
                y = -0.4 * t * t - 0.5 * t + 1.6;
            });
            break;
        case 5:
            ellipse(icon, 0.9, 0.3, 1.6, 1.6);
            break;
        case 6:
            ellipse(icon, -0.8, -0.2, 1.7, 1.7);
            break;
        case 7:
            ellipse(icon, 0, 0, 3.2, 1.7);
            break;
        case 8:
            hyperbola(icon, 1.3, 0.9, 0);
            break;
        case 9:
            hyperbola(icon, 0.9, 1.4, 1);
            break;
        case 17:
        case 18:
        case 19:
        case 20:
            polar_ep(icon, 1, 1.8, code - 17);
            break;
        case 21:
            polar(icon, [](double t) { return 2 * 1.4 * std::cos(t); });
            break;
        case 22:
            polar(icon, [](double t) { return 2 * 1.0 * std::sin(t); });
            break;
        case 23:
            ellipse(icon, 1.1 * std::cos(0.6), 1.1 * std::sin(0.6), 1.5, 1.5);
            break;
        case 24:
        case 25:
        case 26:
        case 27:
            polar_ep(icon, 0.5, code <= 25 ? 2.6 : 1.8, code - 24);
            break;
        case 28:
        case 29:
        case 30:
        case 31:
            polar_ep(icon, 1.6, code <= 29 ? 1.4 : 1.0, code - 28);
            break;
        case 33:
            trace(icon, -3, 3, [](double t, double& x, double& y) {
                x = -1.5 + 0.5 * t * t;
                y = 0.3 + t;
            });
            break;
        case 34:
            trace(icon, -5, 5, [](double t, double& x, double& y) {
                x = 0.5 + t;
                y = -1.5 + 0.4 * t * t;
            });
            break;
        case 35:
            ellipse(icon, -0.6, 0.2, 1.8, 1.8);
            break;
        case 36:
            ellipse(icon, 0.4, 0, 2.8, 1.4);
            break;
        case 37:
            hyperbola(icon, 1.6, 1.1, 0);
            break;
        case 38:
            hyperbola(icon, 1.0, 1.7, 1);
            break;
        default:
            break;
    }
    return icon;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: conicicongen <output.cpp>\n");
        return 2;
    }
    std::FILE* out = std::fopen(argv[1], "w");
    if (out == nullptr) return 1;
    std::fprintf(out,
                 "// Generated by tools/conicicongen: the list icons of the Conics forms.\n"
                 "#include <cstdint>\n\n"
                 "extern const uint8_t conics_icon_bits[39][440];\n"
                 "const uint8_t conics_icon_bits[39][440] = {\n");
    for (int code = 0; code <= 38; ++code) {
        const bool used =
            (code >= 1 && code <= 9) || (code >= 17 && code <= 31) || (code >= 33 && code <= 38);
        Icon icon;
        if (used) icon = draw(code == 2 ? 1 : code);
        std::fprintf(out, "    {");
        for (int i = 0; i < kHeight * kRowBytes; ++i) {
            std::fprintf(out, "%s0x%02X", i == 0 ? "" : (i % 16 == 0 ? ",\n     " : ", "),
                         icon.bits[i]);
        }
        std::fprintf(out, "},\n");
    }
    std::fprintf(out, "};\n");
    return std::fclose(out) == 0 ? 0 : 1;
}
