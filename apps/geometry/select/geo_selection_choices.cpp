/*
 * Holds the last measurement type chosen for each selection kind, for the life of the process.
 * One-object and two-object selections keep a pointer to their word and read and write through it,
 * so selections of one kind share a choice. Two words sit outside the table, out of reach of the
 * reset.
 */
#include "apps/geometry/select/geo_selection_kinds.h"

namespace {

// The defaults in index order.
constexpr int16_t kDefaults[GEO_CHOICE_COUNT] = {
    GEO_TYPE_LENGTH,    GEO_TYPE_COORDINATES, GEO_TYPE_EQUATION,   GEO_TYPE_RADIUS,
    GEO_TYPE_EQUATION,  GEO_TYPE_NAME,        GEO_TYPE_EXPRESSION, GEO_TYPE_TEXT,
    GEO_TYPE_AREA,      GEO_TYPE_NONE,        GEO_TYPE_TANGENCY,   GEO_TYPE_LENGTH,
    GEO_TYPE_TANGENCY,  GEO_TYPE_ANGLE,       GEO_TYPE_ANGLE,      GEO_TYPE_LENGTH,
    GEO_TYPE_INCIDENCE, GEO_TYPE_AREA,        GEO_TYPE_EQUATION,
};

// Starts as a copy of the defaults, so the words are valid before any reset.
int16_t choices[GEO_CHOICE_COUNT] = {
    kDefaults[0],  kDefaults[1],  kDefaults[2],  kDefaults[3],  kDefaults[4],
    kDefaults[5],  kDefaults[6],  kDefaults[7],  kDefaults[8],  kDefaults[9],
    kDefaults[10], kDefaults[11], kDefaults[12], kDefaults[13], kDefaults[14],
    kDefaults[15], kDefaults[16], kDefaults[17], kDefaults[18],
};
int16_t function_choice = GEO_TYPE_FORMULA;
int16_t line_conic_choice = GEO_TYPE_TANGENCY;

}  // namespace

int16_t* geo_choice_word(int32_t index) {
    // Negative indexes give null as well.
    if (index < 0 || index >= GEO_CHOICE_COUNT) return nullptr;
    return &choices[index];
}

void geo_choice_word_set(int16_t value, int32_t index) {
    // An index out of range is ignored.
    if (int16_t* word = geo_choice_word(index)) *word = value;
}

void geo_choice_defaults() {
    for (int32_t i = 0; i < GEO_CHOICE_COUNT; ++i) choices[i] = kDefaults[i];
}

int16_t* geo_function_choice_word() {
    return &function_choice;
}

int16_t* geo_line_conic_choice_word() {
    return &line_conic_choice;
}
