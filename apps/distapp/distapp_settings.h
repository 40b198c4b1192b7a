// The Distribution application's working record and its lasting form: the parameters, the data
// value or bounds, the tail, the colour and the last result of each of the eight distributions,
// kept while the application runs in one settings record and between runs in the lists DIST1
// to DIST8 (folder main, with their companions CDIST1 to CDIST8), whose sub-names hold three
// digits: the format word's low byte, the tail and the colour.
//
// Not here: the list screen, the calculations, the form and the graph. Calculator thread only.
#pragma once

#include <cstdint>

#include "number/number_forms.h"

// Distribution types; 1-4 continuous, 5-8 discrete.
enum DistType : int {
    DIST_NORMAL = 1,
    DIST_STUDENT_T = 2,
    DIST_CHI_SQUARE = 3,
    DIST_F = 4,
    DIST_BINOMIAL = 5,
    DIST_POISSON = 6,
    DIST_GEOMETRIC = 7,
    DIST_HYPERGEOMETRIC = 8,
};
constexpr int DISTAPP_TYPES = 8;
constexpr int DISTAPP_MAX_PARAMETERS = 3;

// The probability a record asks for.
enum DistTail : uint8_t {
    DIST_TAIL_POINT = 0,    // "(X=)": the density, or P(X = x)
    DIST_TAIL_LOWER = 1,    // "(X≤)"
    DIST_TAIL_BETWEEN = 2,  // "(≤X≤)"
    DIST_TAIL_UPPER = 3,    // "(X≥)"
};

// The five numbers from x on, which the other screens copy as a whole.
struct DistDataArea {
    BcdNumber x;
    BcdNumber upper;
    BcdNumber lower;
    BcdNumber area;    // the probability an inverse calculation starts from
    BcdNumber result;  // the last probability or density computed
};
static_assert(sizeof(DistDataArea) == 60);

// One distribution: the parameters in the type's order (normal σ, μ; Student-t and χ² df; F
// n:df, d:df; binomial Numtrial, p; Poisson λ; geometric p; hypergeometric n, M, N), the rest
// zero.
struct DistAppRecord {
    uint16_t format;  // 1; its low byte is kept as one digit
    uint8_t tail;     // DistTail
    uint8_t colour;   // palette code 0-6
    BcdNumber parameters[DISTAPP_MAX_PARAMETERS];
    DistDataArea data;
};
static_assert(sizeof(DistAppRecord) == 100);

struct DistAppSettings {
    // 1 after the user left a result graph with EXIT or G↔T; 0 after any change.
    uint16_t graph_shown;
    DistAppRecord records[DISTAPP_TYPES];  // by type - 1
};

// The rows of the forms, each naming the field it edits (distapp_field_ptr).
enum DistRowCode : int {
    DIST_ROW_TAIL_DISCRETE = 1,
    DIST_ROW_TAIL_CONTINUOUS = 2,
    DIST_ROW_DATA = 3,  // stands for the x row or the Lower and Upper rows
    DIST_ROW_NUMTRIAL = 4,
    DIST_ROW_SIGMA = 5,
    DIST_ROW_MU = 6,
    DIST_ROW_P = 7,
    DIST_ROW_DF = 8,
    DIST_ROW_NUMERATOR_DF = 9,
    DIST_ROW_DENOMINATOR_DF = 10,
    DIST_ROW_N = 11,
    DIST_ROW_M = 12,
    DIST_ROW_POPULATION = 13,
    DIST_ROW_LAMBDA = 14,
    DIST_ROW_AREA = 15,
    DIST_ROW_LOWER = 16,
    DIST_ROW_UPPER = 17,
    DIST_ROW_X = 18,
    DIST_ROW_EXECUTE = 19,
};

// The number of parameters of the type (1-8); 0 for another value.
int distapp_parameter_count(int type);
// The record of the type, null for a type outside 1-8.
DistAppRecord* distapp_record(DistAppSettings& settings, int type);

// ---- The lasting form -------------------------------------------------------------------------

// Every record: format 1, tail 1, colour 1 (blue), the numbers 0 except the first parameter of
// each type, the F d:df and the hypergeometric N, which are 1.
void distapp_settings_defaults(DistAppSettings& settings);
// Each type whose list exists: its parameters, x, Lower and Upper (an unreadable element as 0,
// one that is no number, an error value or one beyond ±1E98, as the value the record held; the
// area 0), and format, tail and colour from the sub-name's digits (a tail outside 0-3 and a
// colour of 7 or more load as 1). A type without its list keeps what it holds. The entry fills
// the record with the defaults first.
void distapp_settings_load(DistAppSettings& settings);
// Writes the list of each type that has none; when a write fails all eight lists and their
// companions are deleted and 4 is answered (the application then runs on its record alone).
int distapp_lists_check(const DistAppSettings& settings);
// 1 when all eight lists exist.
int distapp_lists_present();
// Writes the type's list: created with its parameter count + 3 elements (an existing list kept),
// the sub-name's three digits, the parameters, x, Lower and Upper. 0, or 4 on any failure.
[[nodiscard]] int distapp_list_save(const DistAppSettings& settings, int type);
// distapp_list_save when force is set or all eight lists exist; else nothing (0).
int distapp_lists_save(int force, const DistAppSettings& settings, int type);
// Deletes DIST1 to DIST8 and their companions.
void distapp_lists_delete();

// ---- Accessors for the form, the calculations and the graph ----------------------------------

uint8_t distapp_tail_get(const DistAppSettings& settings, int type);
// 1 when the byte changed.
int distapp_tail_set(uint8_t tail, int type, DistAppSettings& settings);
// The type's colour; 1 when there is no record.
uint8_t distapp_colour_get(const DistAppSettings& settings, int type);
// Nothing for colour 255 or an unchanged colour (0); else the colour is set, the type's list
// saved when all lists exist, the graph-shown flag cleared, and 1 answered.
int distapp_colour_set(uint8_t colour, DistAppSettings& settings, int type);
// The type's data area (x, Upper, Lower, area, result).
void distapp_data_area_copy(const DistAppSettings& settings, DistDataArea& out, int type);
// The field a form row edits for the type; null when the type has no such row.
BcdNumber* distapp_field_ptr(DistAppSettings& settings, int type, int row_code);
