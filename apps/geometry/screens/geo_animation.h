// What the Animate commands share beyond geo_commands.h: the answers of Add Table.
#pragma once

#include <cstdint>

// geo_anim_table_add's answers below 1 (1 and 2 are the columns added).
enum GeoTableAddResult : int {
    GEO_TABLE_FULL = -1,
    GEO_TABLE_NO_MEASUREMENT = -2,
    GEO_TABLE_NO_FIGURE = -3,
    GEO_TABLE_NO_ANIMATION = -4,
};
