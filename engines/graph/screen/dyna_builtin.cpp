// Vave Durar's built-in templates and their list (see dyna_builtin.h).
#include "engines/graph/screen/dyna_builtin.h"

#include <cstring>

#include "base/display.h"
#include "base/key_codes.h"
#include "base/key_queue.h"
#include "base/system_state.h"
#include "engines/graph/screen/dyna_frames.h"
#include "storage/app_folders.h"
#include "sysui/fkey_menu.h"
#include "sysui/key_wait.h"
#include "sysui/menu_families.h"
#include "sysui/setup_screen.h"
#include "sysui/text.h"
#include "sysui/vwin_screen.h"

namespace {

// In the shown texts 0x90 is the X variable's character and 0xE5 0xC2 the square sign.
constexpr const char* kShown[DYNA_BUILTIN_COUNT] = {
    "Y=A\x90+B",
    "Y=A(\x90-B)\xE5\xC2+C",
    "Y=A\x90\xE5\xC2+B\x90+C",
    "Y=A\x90^3+B\x90\xE5\xC2+C\x90+D",
    "Y=Asin (B\x90+C)",
    "Y=Acos (B\x90+C)",
    "Y=Atan (B\x90+C)",
};

// Tokens: 0x90 X, 0x89 plus, 0x99 minus, 0x8B square, 0xA8 power, 0x81..0x83 sin, cos, tan.
constexpr const char* kStored[DYNA_BUILTIN_COUNT] = {
    "A\x90\x89"
    "B",
    "A(\x90\x99"
    "B)\x8B\x89"
    "C",
    "A\x90\x8B\x89"
    "B\x90\x89"
    "C",
    "A\x90\xA8"
    "3\x89"
    "B\x90\x8B\x89"
    "C\x90\x89"
    "D",
    "A\x81(B\x90\x89"
    "C)",
    "A\x82(B\x90\x89"
    "C)",
    "A\x83(B\x90\x89"
    "C)",
};

constexpr KeyMask kListMask = 0xC7;
constexpr int16_t kLabelSelect = 55;
constexpr int32_t kCmdSelect = 1;
constexpr int32_t kColumns = 21;

// The character codes of the texts reach above 0x7F, so they are handed on as unsigned bytes and
// not as char, which may be signed.
const uint8_t* bytes(const char* s) {
    return reinterpret_cast<const uint8_t*>(s);
}

// Template i stands on row i - 1, so template 1 is on row 0 and template 7 on row 6. Padding to
// kColumns makes the reversed bar span the whole row, whatever the length of the text.
void draw_list(int highlighted) {
    for (int i = 1; i <= DYNA_BUILTIN_COUNT; ++i) {
        text_locate(0, i - 1);
        if (i == highlighted) {
            text_print_padded_reverse(bytes(kShown[i - 1]), kColumns, COLOR_BLACK);
        } else {
            text_print_padded(bytes(kShown[i - 1]), kColumns, COLOR_BLACK);
        }
    }
}

// The store itself is a static array in dyna_frames.cpp, so clearing the pointer frees nothing; it
// only marks the frames as no longer usable. A caller without a flag may pass null.
void invalidate(int* frames_ready) {
    if (frames_ready != nullptr) *frames_ready = 0;
    dyna_frame_store = nullptr;
}

}  // namespace

const uint8_t* dyna_builtin_display_text(int i) {
    return i >= 1 && i <= DYNA_BUILTIN_COUNT ? bytes(kShown[i - 1]) : nullptr;
}

// The stored literals are split before B, C, D and 3 because a hex escape takes in every hex digit
// after it: "\x89B" would be read as one code.
const uint8_t* dyna_builtin_expr(int i) {
    return i >= 1 && i <= DYNA_BUILTIN_COUNT ? bytes(kStored[i - 1]) : nullptr;
}

// The two kept objects undo their changes in their destructors, so they need names and must live
// until the return. *index is written only when a template is chosen.
int dyna_builtin_select(int* frames_ready, int* index) {
    const FkeyScreenKeep screen_keep;
    key_mask = kListMask;
    const FkeyMenusKept menus_kept(0, 0);
    fkey_build_family(FKEY_FAMILY_SHIFT, 2);
    // Static, so that the address registered below stays valid after the return; the contents are
    // set again on each call.
    static FkeyMenu menu{};
    menu = {{FkeyMenuItem{kLabelSelect, FKEY_KIND_CONTROL, kCmdSelect},
             FkeyMenuItem{FKEY_LABEL_END, FKEY_KIND_CONTROL, 0}}};
    fkey_register_menu(0, &menu);
    fkey_open_level(0);
    int highlighted = 1;
    int result = 0;
    for (;;) {
        disp_fill_content(COLOR_WHITE);
        draw_list(highlighted);
        fkey_draw_bar();
        KeyCode k = 0;
        (void)key_wait(&k);
        if (k == kCmdSelect || k == KEY_CTRL_EXE) {
            *index = highlighted;
            result = 0;
            break;
        }
        if (k == KEY_CTRL_UP && highlighted > 1) --highlighted;
        if (k == KEY_CTRL_DOWN && highlighted < DYNA_BUILTIN_COUNT) ++highlighted;
        if (k == KEY_CTRL_EXIT) {
            result = -2;
            break;
        }
        if (k == KEY_CTRL_QUIT) {
            result = -1;
            break;
        }
        if (k == KEY_CTRL_VWINDOW && vwin_screen(VWIN_SCREEN_NORMAL) == 0) {
            invalidate(frames_ready);
            result = -1;
            break;
        }
        if (k == KEY_CTRL_SETUP) {
            // Taken before the setup screen opens, because that screen may change the setting it
            // is compared with.
            const uint8_t mode = system_state.linear_input;
            int changed = 0;
            (void)setup_app_screen(FOLDER_DYNA, &changed);
            // A change of any setting makes the frames stale, but only a different input mode
            // leaves the list; otherwise the loop draws it again.
            if (changed != 0) {
                invalidate(frames_ready);
                if (system_state.linear_input != mode) {
                    result = -1;
                    break;
                }
            }
        }
    }
    fkey_close_level();
    return result;
}

// The text is copied whole or not at all: template 1 is four bytes long, so size must be at least
// 5.
int dyna_builtin_pick(uint8_t* text, int size) {
    int ready = 0;
    int index = 0;
    if (dyna_builtin_select(&ready, &index) != 0) return 0;
    const uint8_t* expr = dyna_builtin_expr(index);
    const size_t length = std::strlen(reinterpret_cast<const char*>(expr));
    // A size of zero or less is refused first, since a negative one would turn into a huge number
    // in the cast.
    if (size <= 0 || length + 1 > static_cast<size_t>(size)) return 0;
    std::memcpy(text, expr, length + 1);
    return 1;
}
