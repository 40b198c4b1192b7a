// The lists of the measurement box: the measurements it offers for each measure category, and
// the actions of its right-hand field for the current measurement (lock, unlock, paste, add a
// table, or the one "YES" of a test that fails). Calculator thread only.
#pragma once

#include <cstdint>

class GeometryDocument;
class GeometrySelection;

// The actions, by the Geometry message of their text.
enum GeoMeasureAction : int32_t {
    GEO_ACTION_PASTE = 156,
    GEO_ACTION_ADD_TABLE = 170,
    GEO_ACTION_LOCK = 252,
    GEO_ACTION_UNLOCK = 253,
    GEO_ACTION_YES = 254,
};
constexpr int32_t GEO_ACTIONS_MAX = 4;
constexpr int32_t GEO_CHOICES_MAX = 5;

// The measurement codes of a category, in the box's order: their number (0: none) and the list.
int32_t geo_measure_choices(int32_t category, const uint16_t** codes);
// The place of a code among its category's choices, -1 when the category does not offer it.
int32_t geo_measure_choice_index(int32_t category, uint16_t code);
// The action field's list for the current code of the selection (null: none): its number.
int32_t geo_measure_actions(int32_t items[GEO_ACTIONS_MAX], uint16_t code, int32_t category,
                            GeometrySelection* selection, GeometryDocument& document);
