// The equation texts of the measurement box: a line's explicit equation ("Y=" or "X="), a
// circle's expanded equation and a conic's general equation, written from the geometry records
// as byte strings of the calculator's character set. Signs are separate characters in front of
// absolute values: the operators 0x89 (+) and 0x99 (-) between terms, the negative sign 0x87
// only at the start of a line's right-hand side. Coefficients are rounded by
// geo_num_round_step (3); a term whose coefficient text is "0" is left out. The texts are cut
// at the end of the caller's buffer (always terminated).
#pragma once

#include <span>

#include "apps/geometry/kernel/geo_records.h"

// The longest equation with its terminator.
constexpr size_t GEO_EQUATION_TEXT_SIZE = 256;

constexpr char GEO_CHAR_NEGATIVE = static_cast<char>(0x87);
constexpr char GEO_CHAR_PLUS = static_cast<char>(0x89);
constexpr char GEO_CHAR_MINUS = static_cast<char>(0x99);

void geo_line_equation_text(const GeoLine& line, std::span<char> text);
void geo_circle_equation_text(std::span<char> text, const GeoCircle& circle);
void geo_conic_equation_text(const GeoConic& conic, std::span<char> text);
// Appends one term of a general equation (see the conic text); the first-term flag is cleared
// by the first term written.
void geo_eq_append_term(const GeoNum& coefficient, std::span<char> text, const char* monomial,
                        int& first);
