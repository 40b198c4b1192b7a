// The setting keys of the result screens (see result_keys.h).
#include "sysui/result_keys.h"

#include "base/key_codes.h"
#include "sysui/setup_screen.h"
#include "sysui/vwin_screen.h"

// Turns a V-Window answer of 0, or a SETUP change flag other than 0, into RESULT_KEY_CHANGED; how
// SETUP was left is ignored, and any other key opens nothing.
ResultSettingKey result_setting_key(KeyCode key, const char* setup_folder) {
    if (key == KEY_CTRL_VWINDOW) {
        return vwin_screen(VWIN_SCREEN_NORMAL) == 0 ? RESULT_KEY_CHANGED : RESULT_KEY_UNCHANGED;
    }
    if (key == KEY_CTRL_SETUP) {
        int changed = 0;
        (void)setup_app_screen(setup_folder, &changed);
        return changed != 0 ? RESULT_KEY_CHANGED : RESULT_KEY_UNCHANGED;
    }
    return RESULT_KEY_OTHER;
}
