// First forms of the screens of geo_commands.h still to come: the animation screens, the
// measurement box and the placing of special shapes answer that nothing was done.
#include "apps/geometry/screens/geo_app.h"
#include "apps/geometry/screens/geo_commands.h"
#include "base/key_codes.h"

void geo_anim_editor() {}
void geo_anim_table_screen(int) {}

void geo_measure_box(KeyCode* key, int* is_character) {
    if (key != nullptr) *key = KEY_CTRL_EXIT;
    if (is_character != nullptr) *is_character = 0;
}
void geo_measure_box_draw(int) {}

int geo_place_shape(GeoModeState&, int32_t, int32_t) {
    return 0;
}
