// thermgen: computes the two interpolation tables of the data logger's temperature inputs (150
// rows each: count, reading, slope) and writes them as a C++ source file. Five rows of each table
// are fixed (rows 0, 1, 2, 148 and 149); the others come from a thermistor curve fitted to them:
//
// - First input: the three-term Steinhart-Hart equation 1/T = A + B L + C L^3 over the ratio of a
//   divider, L = ln(r / (K - r)) for the reading r; K, A, B and C are fitted to the five rows (K
//   by a search for the smallest largest deviation, A, B, C by least squares). Row i stands for
//   -20 + i degrees (count 200 i); its reading is the curve's reading there, rounded; its slope
//   is 80000 x 200 over the fall of the reading to the next row, as the five rows have it.
// - Second input: its readings fall by one ratio from row to row (62464 to 1233 over 149 rows, as
//   the five rows show), and no three-term form fits its counts; the extended (four-term)
//   Steinhart-Hart equation 1/T = A + B L + C L^2 + D L^3 with L = ln r, fitted by least squares,
//   gives each row's temperature and count. The four nonzero slopes of the five rows share one
//   product slope x reading; every row but the last takes that product over its reading.
//
// Temperatures are kelvin; a count is 200 x (degrees Celsius + 20). The generator checks that the
// rows fall strictly and stops with an error when they do not. Nothing is read from any file.
//
// Usage: thermgen <output.cpp>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

constexpr int kRows = 150;
constexpr double kZeroCelsius = 273.15;
constexpr double kFirstDegree = -20.0;
constexpr double kCountsPerDegree = 200.0;
constexpr double kFirstDivisor = 80000.0;

struct Row {
    int32_t count;
    int32_t reading;
    int32_t slope;
};
struct Fixed {
    int index;
    Row row;
};

constexpr std::array<Fixed, 5> kFirstFixed = {{
    {0, {0, 59006, 95116}},
    {1, {200, 58837, 90872}},
    {2, {400, 58661, 86874}},
    {148, {29600, 3719, 182773}},
    {149, {29800, 3631, 187816}},
}};
constexpr std::array<Fixed, 5> kSecondFixed = {{
    {0, {0, 62464, 9852}},
    {1, {4, 60840, 10115}},
    {2, {9, 59258, 10385}},
    {148, {23831, 1266, 486173}},
    {149, {24598, 1233, 0}},
}};

double kelvin_of_count(double count) {
    return kZeroCelsius + kFirstDegree + count / kCountsPerDegree;
}

// Solves the n x n system a x = b by Gaussian elimination with partial pivoting.
std::vector<double> solve(std::vector<std::vector<double>> a, std::vector<double> b) {
    const size_t n = b.size();
    for (size_t c = 0; c < n; ++c) {
        size_t p = c;
        for (size_t r = c + 1; r < n; ++r) {
            if (std::fabs(a[r][c]) > std::fabs(a[p][c])) p = r;
        }
        std::swap(a[c], a[p]);
        std::swap(b[c], b[p]);
        for (size_t r = 0; r < n; ++r) {
            if (r == c) continue;
            const double f = a[r][c] / a[c][c];
            for (size_t k = c; k < n; ++k) a[r][k] -= f * a[c][k];
            b[r] -= f * b[c];
        }
    }
    std::vector<double> x(n);
    for (size_t i = 0; i < n; ++i) x[i] = b[i] / a[i][i];
    return x;
}

// Least squares of y over the rows of x (normal equations).
std::vector<double> least_squares(const std::vector<std::vector<double>>& x,
                                  const std::vector<double>& y) {
    const size_t n = x[0].size();
    std::vector<std::vector<double>> a(n, std::vector<double>(n, 0.0));
    std::vector<double> b(n, 0.0);
    for (size_t k = 0; k < x.size(); ++k) {
        for (size_t i = 0; i < n; ++i) {
            for (size_t j = 0; j < n; ++j) a[i][j] += x[k][i] * x[k][j];
            b[i] += x[k][i] * y[k];
        }
    }
    return solve(a, b);
}

// The powers of L that a curve uses.
std::vector<double> terms(double l, bool square) {
    if (square) return {1.0, l, l * l, l * l * l};
    return {1.0, l, l * l * l};
}

struct Curve {
    double scale;  // K of the divider; 0 for L = ln r
    bool square;
    std::vector<double> c;
    double l_of(double r) const { return scale > 0 ? std::log(r / (scale - r)) : std::log(r); }
    double kelvin(double r) const {
        const std::vector<double> t = terms(l_of(r), square);
        double s = 0;
        for (size_t i = 0; i < t.size(); ++i) s += c[i] * t[i];
        return 1.0 / s;
    }
    // The reading of a temperature (the curve falls as the reading rises).
    double reading(double kelvin_wanted, double low, double high) const {
        for (int i = 0; i < 200; ++i) {
            const double mid = (low + high) / 2;
            if (kelvin(mid) > kelvin_wanted) {
                low = mid;
            } else {
                high = mid;
            }
        }
        return (low + high) / 2;
    }
};

Curve fit(const std::array<Fixed, 5>& fixed, double scale, bool square) {
    std::vector<std::vector<double>> x;
    std::vector<double> y;
    Curve curve{scale, square, {}};
    for (const Fixed& f : fixed) {
        x.push_back(terms(curve.l_of(f.row.reading), square));
        y.push_back(1.0 / kelvin_of_count(f.row.count));
    }
    curve.c = least_squares(x, y);
    return curve;
}

// The largest deviation of the curve from the five rows, in counts.
double deviation(const Curve& curve, const std::array<Fixed, 5>& fixed) {
    double worst = 0;
    for (const Fixed& f : fixed) {
        const double count = (curve.kelvin(f.row.reading) - kelvin_of_count(0)) * kCountsPerDegree;
        worst = std::fmax(worst, std::fabs(count - f.row.count));
    }
    return worst;
}

Curve fit_first() {
    // K lies above the largest reading; search it on a coarse then a fine grid.
    double best_k = 0;
    double best = 1e300;
    for (double k = 59100; k <= 80000; k += 5) {
        const double d = deviation(fit(kFirstFixed, k, false), kFirstFixed);
        if (d < best) {
            best = d;
            best_k = k;
        }
    }
    for (double k = best_k - 5; k <= best_k + 5; k += 0.01) {
        const double d = deviation(fit(kFirstFixed, k, false), kFirstFixed);
        if (d < best) {
            best = d;
            best_k = k;
        }
    }
    return fit(kFirstFixed, best_k, false);
}

std::vector<Row> first_table() {
    const Curve curve = fit_first();
    std::vector<double> exact(kRows + 1);
    for (int i = 0; i <= kRows; ++i) {
        exact[i] = curve.reading(kelvin_of_count(kCountsPerDegree * i), 1.0, curve.scale - 1.0);
    }
    std::vector<Row> rows(kRows);
    for (int i = 0; i < kRows; ++i) {
        rows[i].count = static_cast<int32_t>(kCountsPerDegree * i);
        rows[i].reading = static_cast<int32_t>(std::lround(exact[i]));
        rows[i].slope = static_cast<int32_t>(
            std::lround(kFirstDivisor * kCountsPerDegree / (exact[i] - exact[i + 1])));
    }
    for (const Fixed& f : kFirstFixed) rows[f.index] = f.row;
    std::fprintf(stderr, "thermgen: first input K %.2f, largest deviation %.3f counts\n",
                 curve.scale, deviation(curve, kFirstFixed));
    return rows;
}

std::vector<Row> second_table() {
    const Curve curve = fit(kSecondFixed, 0.0, true);
    const double top = kSecondFixed[0].row.reading;
    const double ratio = std::pow(kSecondFixed[4].row.reading / top, 1.0 / (kRows - 1));
    double product = 0;
    for (int i = 0; i < 4; ++i) product += kSecondFixed[i].row.slope * kSecondFixed[i].row.reading;
    product /= 4;
    std::vector<Row> rows(kRows);
    for (int i = 0; i < kRows; ++i) {
        const double reading = top * std::pow(ratio, i);
        const double count = (curve.kelvin(reading) - kelvin_of_count(0)) * kCountsPerDegree;
        rows[i].reading = static_cast<int32_t>(std::lround(reading));
        rows[i].count = static_cast<int32_t>(std::lround(std::fmax(0.0, count)));
        rows[i].slope = static_cast<int32_t>(std::lround(product / rows[i].reading));
    }
    for (const Fixed& f : kSecondFixed) rows[f.index] = f.row;
    std::fprintf(stderr, "thermgen: second input largest deviation %.3f counts\n",
                 deviation(curve, kSecondFixed));
    return rows;
}

bool falls(const std::vector<Row>& rows) {
    for (int i = 1; i < kRows; ++i) {
        if (rows[i].reading >= rows[i - 1].reading || rows[i].count < rows[i - 1].count) {
            std::fprintf(stderr, "thermgen: row %d does not fall\n", i);
            return false;
        }
    }
    return true;
}

void write_table(std::FILE* out, const char* name, const std::vector<Row>& rows) {
    std::fprintf(out, "const DlogThermistorRow %s[DLOG_THERMISTOR_ROWS] = {\n", name);
    for (const Row& r : rows) {
        std::fprintf(out, "    {%d, %d, %d},\n", static_cast<int>(r.count),
                     static_cast<int>(r.reading), static_cast<int>(r.slope));
    }
    std::fprintf(out, "};\n");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: thermgen <output.cpp>\n");
        return 2;
    }
    const std::vector<Row> first = first_table();
    const std::vector<Row> second = second_table();
    if (!falls(first) || !falls(second)) return 1;
    std::FILE* out = std::fopen(argv[1], "w");
    if (out == nullptr) return 1;
    std::fprintf(out,
                 "// Generated by tools/thermgen.cpp: the interpolation tables of the two "
                 "temperature inputs.\n"
                 "#include \"apps/datalogger/model/dlog_thermistor.h\"\n\n");
    write_table(out, "kDlogThermistorFirst", first);
    write_table(out, "kDlogThermistorSecond", second);
    return std::fclose(out) == 0 ? 0 : 1;
}
