// The View Window screen: its lines, its menus, the value editing and the memory popups.
#include "sysui/vwin_screen.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "base/display.h"
#include "base/key_queue.h"
#include "base/running_app.h"
#include "base/system_state.h"
#include "eval/format_cells.h"
#include "number/number_dispatch.h"
#include "storage/app_folders.h"
#include "storage/background_link.h"
#include "storage/files/fls_file.h"
#include "storage/files/picture_file.h"
#include "storage/graph/graph_funcs.h"
#include "storage/graph/graph_memories.h"
#include "storage/graph/graph_vwin.h"
#include "storage/graph/graph_work.h"
#include "storage/storage_hooks.h"
#include "sysui/error_box.h"
#include "sysui/fkey_menu.h"
#include "sysui/input_line.h"
#include "sysui/key_wait.h"
#include "sysui/list_cursor.h"
#include "sysui/message_screen.h"
#include "sysui/messages.h"
#include "sysui/popup.h"
#include "sysui/status_bar.h"
#include "sysui/text.h"
#include "value/value.h"

namespace {

// The records the screen edits (storage/graph/). which: 1 "VWIN", 0 "VWINR"; each status is 0
// or the error code to show.
const char* vwin_name(int which) {
    // The name and the which number always travel together through the calls below; which_of
    // derives the number from the screen type.
    return which != 0 ? "VWIN" : "VWINR";
}

// The record, created first from the initial preset when it is missing.
int vwin_read(int which, VWindow& out) {
    // The value of field 0 is thrown away. The call is made because it creates a missing record,
    // after which the whole record can be read; its error code comes first when it fails.
    BcdNumber unused{};
    const int r = graph_named_vwin_read(vwin_name(which), unused, 0, which);
    return r != 0 ? r : graph_vwin_read_record(vwin_name(which), out);
}

// Preset id (304 initial, 305 the trigonometric window of the angle unit, 344 the standard one)
// with the T/θ defaults of the angle unit, stored.
int vwin_preset(int which, int id) {
    VWindow record{};
    graph_vwin_preset(record, id);
    return graph_vwin_store_t_default(record, which);
}

int vwin_write(int which, const VWindow& record) {
    return which != 0 ? graph_vwin_write(record) : graph_vwinr_write(record);
}

// The screen offers the V-Window memories 1..6.
constexpr int kVmemCount = 6;

// A number outside 1..6 answers 16 without calling the memory store, in the same way as vmem_read.
int vmem_write(int n, const VWindow& record) {
    return n < 1 || n > kVmemCount ? 16 : graph_vmem_write(record, n);
}

int vmem_read(int n, VWindow& out) {
    return n < 1 || n > kVmemCount ? 16 : graph_vmem_read(n, out);
}

// X,θ,T of graph function n: T for a parametric function, θ for a polar one, else X.
int vwin_xthetat(int n) {
    // The answer is a character code, not a key code. vwin_screen_loop puts it in place of the
    // X,θ,T key and hands it to the edit line as the first character typed.
    const uint16_t type = gfunc_type_read(n);
    if (type == GFUNC_TYPE_PARAM) return 'T';
    if (type == GFUNC_TYPE_R) return 0xCE;
    return 0x90;
}

// Items count from 1 to 10. Item n has its title in message kMsgItemFirst + n - 1 and, apart from
// item 4, its value in record field n - 1.
constexpr int32_t kItems = 10;
// Grid row 0 holds the title and rows 1 to 6 the items, so the list leaves row 7 alone.
constexpr int32_t kVisible = 6;
constexpr int32_t kTitleRight = 377;
// Counted from 0, as text_locate takes it, while kEditColumn counts from 1; both name the same
// cell, at pixel x 108.
constexpr int32_t kValueColumn = 6;
// The edit line's ":" stands on the list's ":" (grid column 6, the 1-based column 7), and the
// number is typed where the list shows it.
constexpr int32_t kEditColumn = 7;
constexpr int32_t kMsgTitleNormal = 433, kMsgTitleLeft = 434, kMsgTitleRight = 435;
constexpr int32_t kMsgItemFirst = 1073;
constexpr int32_t kMsgStoreIn = 5, kMsgRecallFrom = 6, kMsgVwinMemory = 13, kMsgBlank = 14,
                  kMsgVwinPrompt = 3348;
constexpr PopupSize kMemoryPopup = 4;
constexpr int kPresetInitial = 304, kPresetTrig = 305, kPresetStandard = 344;

// The codes of the function keys.
enum VwinCode : int32_t {
    // These codes reach the loop through key_wait in the same variable as the control keys, so a
    // new one must differ from the KEY_CTRL values tested there.
    VWIN_INITIAL = 1,
    VWIN_TRIG = 2,
    VWIN_STANDARD = 3,
    VWIN_STORE = 4,
    VWIN_RECALL = 5,
    VWIN_SWITCH = 6,
    VWIN_PICTURE = 7,
    VWIN_SQUARE_X = 8,
    VWIN_SQUARE_Y = 9,
};

// The split type edits "VWIN" here, like the normal and the left screen.
int which_of(int type) {
    return type == VWIN_SCREEN_RIGHT ? 0 : 1;
}

// The record field of an item. Item 4 is the half-screen dot (field 10) on a split display:
// in the table and recursion applications while Dual Screen is on (table_dual_screen 0), on type
// 17 while the split display (graph_dual_screen) is not Off, and on the left and right screens,
// which still edit the full-width dot while graph_dual_screen is Off. `edited` picks the field the
// key edits.
int32_t field_of(int32_t item, int type, bool edited = false) {
    if (item != 4) return item - 1;
    const char* folder = running_app_folder;
    const bool table_app =
        std::strcmp(folder, FOLDER_TABLE) == 0 || std::strcmp(folder, FOLDER_RECUR) == 0;
    const bool split_on = system_state.graph_dual_screen != 3;
    // Tested before the screen type, so in these two applications all types use the half-screen
    // dot, for showing as well as for editing.
    if (table_app && system_state.table_dual_screen == 0) return VWIN_XDOT_HALF;
    if (type == VWIN_SCREEN_SPLIT && split_on) return VWIN_XDOT_HALF;
    if (type == VWIN_SCREEN_LEFT || type == VWIN_SCREEN_RIGHT) {
        // Drawing leaves edited false and so shows the half-screen dot on these screens whatever
        // the setting. The loop passes true when a key starts an edit, and then the setting
        // decides.
        return !edited || split_on ? VWIN_XDOT_HALF : VWIN_XDOT;
    }
    return VWIN_XDOT;
}

// Zurevoz Azod's open picture (see vwin_set_app_picture).
FlsChar app_picture[FLS_PATH_BUFFER] = {};

bool in_pictplot() {
    return std::strcmp(running_app_folder, FOLDER_PICTPLT) == 0;
}

bool read_record(int type, VWindow* record) {
    return vwin_read(which_of(type), *record) == 0;
}

// fkey_register_menu is given the addresses of these menus; being static, they outlive the call
// that fills them.
FkeyMenu menus[3];

// The menus are cleared and filled again on each entry to the loop. Without the clearing, a sixth
// key from an earlier screen type would stay on a type that sets none.
void register_menus(int type) {
    for (FkeyMenu& m : menus) m = FkeyMenu{};
    menus[0].items[0] = {95, FKEY_KIND_CONTROL, VWIN_INITIAL};
    menus[0].items[1] = {96, FKEY_KIND_CONTROL, VWIN_TRIG};
    menus[0].items[2] = {97, FKEY_KIND_CONTROL, VWIN_STANDARD};
    // For a key that opens a menu the last number is the id of that menu: 1 holds store and
    // recall, 2 the two square adjustments.
    menus[0].items[3] = {1179, FKEY_KIND_OPEN_MENU, 1};
    menus[0].items[4] = {1175, FKEY_KIND_OPEN_MENU, 2};
    if (type == VWIN_SCREEN_LEFT) {
        menus[0].items[5] = {752, FKEY_KIND_CONTROL, VWIN_SWITCH};
    } else if (type == VWIN_SCREEN_RIGHT) {
        menus[0].items[5] = {753, FKEY_KIND_CONTROL, VWIN_SWITCH};
    } else if (type == VWIN_SCREEN_NORMAL &&
               (system_state.background_picture != 0 || in_pictplot())) {
        // This key appears on the normal screen alone, when there is a background picture or the
        // picture plot application is running. The loop asks the same application question to
        // choose the file.
        menus[0].items[5] = {1138, FKEY_KIND_CONTROL, VWIN_PICTURE};
    }
    menus[1].items[0] = {69, FKEY_KIND_CONTROL, VWIN_STORE};
    menus[1].items[1] = {70, FKEY_KIND_CONTROL, VWIN_RECALL};
    menus[2].items[0] = {1174, FKEY_KIND_CONTROL, VWIN_SQUARE_X};
    menus[2].items[1] = {1173, FKEY_KIND_CONTROL, VWIN_SQUARE_Y};
    for (int32_t id = 0; id < 3; ++id) fkey_register_menu(id, &menus[id]);
}

// Asks for a memory number in a popup and answers the input result. *number is written only when
// the input was accepted, so callers must test the answer first.
int memory_number(int32_t title, uint8_t* number) {
    TextPrintState print{};
    const int opened = popup_open_saving_state(&print, kMemoryPopup, nullptr);
    popup_print_msg(title, kMemoryPopup, 1, 1);
    popup_print_msg(kMsgVwinMemory, kMemoryPopup, 1, 2);
    popup_print_msg(kMsgBlank, kMemoryPopup, 1, 3);
    popup_print_msg(kMsgVwinPrompt, kMemoryPopup, 1, 4);
    int32_t value = 0;
    const int r = input_integer_range(5, 17, 1, &value, 6);
    // The popup is closed only if it was really opened, and the cursor goes back after that, to
    // the place it had before the popup.
    if (opened != 0) popup_close();
    text_state_restore(&print);
    if (r == INPUT_ACCEPTED) *number = static_cast<uint8_t>(value);
    return r;
}

void draw_title(int type) {
    const int32_t message = type == VWIN_SCREEN_LEFT    ? kMsgTitleLeft
                            : type == VWIN_SCREEN_RIGHT ? kMsgTitleRight
                                                        : kMsgTitleNormal;
    MessageText title{};
    msg_get_text(message, &title);
    text_draw_msg_record_field(0, 0, kTitleRight, &title, 0, COLOR_BLUE, 0);
}

}  // namespace

// Runs one screen and answers its flags. Bit 0 starts set and is cleared by a change of the
// window; bit 1 asks for the other half's screen; bit 2 says the request came from the right one.
// Leaving untouched gives 1, switching from an untouched left screen 3, from an untouched right
// one 7. vwin_screen does the switching, so this loop knows a single type.
int32_t vwin_screen_loop(int type) {
    // Has to stand before register_menus, which puts this screen's menus over ids 0 to 2.
    const FkeyMenusKept menus_kept(0, 2, FkeyKept::app_menus);
    register_menus(type);
    fkey_open_level(0);
    disp_fill_content(COLOR_WHITE);
    draw_title(type);
    VWindow record{};
    read_record(type, &record);
    ListCursor list;
    int32_t flags = 1;
    for (;;) {
        // All lines are drawn again after each key, so the branches below only have to update
        // record and list.
        vwin_draw_items(&record, list.first, list.cursor, type);
        fkey_draw_bar();
        KeyCode k = 0;
        const int kind = key_wait(&k);
        const bool typed = kind == 1 && input_char_allowed(k);
        // An edit starts in three ways: an allowed character, which becomes the first one of the
        // new value; X,θ,T, which is turned into such a character; or RIGHT, which opens the value
        // already there and therefore clears first_is_char.
        if (typed || (kind == 0 && (k == KEY_CTRL_RIGHT || k == KEY_CTRL_XTT))) {
            int first_is_char = 1;
            if (kind == 0 && k == KEY_CTRL_XTT) {
                k = vwin_xthetat(list.cursor);
            } else if (kind == 0) {
                first_is_char = 0;
            }
            const int32_t item = list.cursor;
            const int r =
                vwin_edit_value(item, &record, type, first_is_char, k, list.first,
                                field_of(item, type, true), kMsgItemFirst + item - 1, &flags);
            fkey_draw_bar();
            // The cursor moves on only after a value was taken; after EXIT or a refusal it stays
            // on the item.
            if (r == INPUT_ACCEPTED) list_cursor_advance(&list, kItems, kVisible);
            continue;
        }
        // Characters that input_char_allowed refuses end here, so the tests below see control
        // codes alone and a character cannot be mistaken for a function key code.
        if (kind == 1) continue;
        if (k == KEY_CTRL_UP) {
            list_cursor_up(&list, kItems, kVisible);
        } else if (k == KEY_CTRL_DOWN) {
            list_cursor_down(&list, kItems, kVisible);
        } else if (k == VWIN_INITIAL || k == VWIN_TRIG || k == VWIN_STANDARD) {
            const int id = k == VWIN_INITIAL ? kPresetInitial
                           : k == VWIN_TRIG  ? kPresetTrig
                                             : kPresetStandard;
            const int r = vwin_preset(which_of(type), id);
            if (r != 0) err_raise(r);
            read_record(type, &record);
            flags &= ~1;
        } else if (k == VWIN_SQUARE_X || k == VWIN_SQUARE_Y) {
            // A refused adjustment leaves the window as it was.
            const int r = graph_vwin_square(type, k == VWIN_SQUARE_X ? 0 : 1, 1);
            if (r != 0) {
                err_raise(r);
            } else {
                // The adjustment works on the stored window, so the local copy is read again
                // before the next drawing.
                read_record(type, &record);
                flags &= ~1;
            }
        } else if (k == VWIN_PICTURE) {
            // The V-Window kept with the background picture; nothing changes without one.
            FlsChar path[ITEM_BACKGROUND_PATH_MAX + 1] = {};
            const FlsChar* source = path;
            bool found = false;
            // The picture plot application uses the path set by vwin_set_app_picture, the others
            // the stored background path. An empty path counts as no picture.
            if (in_pictplot()) {
                source = app_picture;
                found = app_picture[0] != 0;
            } else {
                found = item_background_read(path) != 0;
            }
            if (found && vwin_read_from_picture_file(source, &record) == 0) {
                read_record(type, &record);
                flags &= ~1;
            }
        } else if (k == VWIN_STORE) {
            // Bit 0 stays as it is, since storing to a memory does not alter the window being
            // edited.
            vwin_store_memory(&record);
        } else if (k == VWIN_RECALL) {
            vwin_recall_memory(&record, type);
            flags &= ~1;
        } else if (k == VWIN_SWITCH) {
            if (type == VWIN_SCREEN_LEFT) {
                flags |= 2;
                break;
            }
            if (type == VWIN_SCREEN_RIGHT) {
                // Bit 2 makes vwin_screen go to the left screen next; the left screen's branch
                // leaves it out and so leads to the right one.
                flags |= 2 | 4;
                break;
            }
        } else if (k == KEY_CTRL_EXIT || k == KEY_CTRL_EXE || k == KEY_CTRL_QUIT) {
            break;
        }
    }
    // Closes the level opened at the top. The loop is left by break alone, so every way out passes
    // here.
    fkey_close_level();
    return flags;
}

// Draws the six lines from first_line on and inverts the one under the cursor. With first_line 3
// and k = 2 the line shows item 4 at y 48, grid row 2.
void vwin_draw_items(const VWindow* record, int32_t first_line, int32_t cursor, int type) {
    for (int32_t k = 1; k <= kVisible; ++k) {
        const int32_t item = first_line + k - 1;
        const int32_t y = TEXT_CELL_HEIGHT * k;
        const int on_cursor = item == cursor ? 1 : 0;
        MessageText title{};
        msg_get_text(kMsgItemFirst + item - 1, &title);
        // The title goes first, because the value is then printed into the same line from column 6
        // on.
        text_draw_msg_record_field(0, y, kTitleRight, &title, 0, COLOR_BLACK, on_cursor);
        CalcValue value{};
        std::memcpy(value.bytes, record->value[field_of(item, type)].bytes, 12);
        // The colon takes the first byte and the number is formatted behind it, hence the span
        // that is one byte shorter than the array.
        char text[32] = {':'};
        fmt_value_left10(value, std::span<char>(text + 1, sizeof text - 1));
        text_locate(kValueColumn, k);
        const auto* shown = reinterpret_cast<const uint8_t*>(text);
        if (on_cursor != 0) {
            // Padding to column 21 wipes what a longer value left behind, and on the cursor line
            // carries the inversion to the end of the grid.
            text_print_padded_reverse(shown, TEXT_COLUMNS, COLOR_BLACK);
        } else {
            text_print_padded(shown, TEXT_COLUMNS, COLOR_BLACK);
        }
    }
}

// Edits one value in its own line. Answers INPUT_ACCEPTED after storing, INPUT_EXIT or INPUT_QUIT
// when left by those keys, and INPUT_REFUSED for any other end. Bit 0 of *flags is cleared only
// when the value was stored.
int vwin_edit_value(int32_t item, VWindow* record, int type, int first_is_char, int32_t key,
                    int32_t first_line, int32_t field, int32_t title, int32_t* flags) {
    // Menu 0 is replaced by an empty one for the edit, and the caller does not register its own
    // again afterwards, so it relies on this object to bring the menu back on return.
    const FkeyScreenKeep screen_keep(0, 0);
    key_mask = 0xE7;
    static const FkeyMenu kEmpty{};
    fkey_register_menu(0, &kEmpty);
    fkey_open_level(0);
    // Same line as in vwin_draw_items: item 4 with first_line 3 gives 24 x 2 = 48. The two
    // formulas must change together.
    const int32_t y = TEXT_CELL_HEIGHT * (item - first_line + 1);
    static constexpr uint8_t kColon[] = ":";
    uint8_t buffer[256] = {};
    CalcValue value{};
    std::memcpy(value.bytes, record->value[field].bytes, 12);
    KeyCode k = key;
    int result = INPUT_REFUSED;
    for (;;) {
        fkey_draw_bar();
        MessageText text{};
        msg_get_text(title, &text);
        // Drawn without highlight, so the cursor bar leaves the line while it is being edited.
        text_draw_msg_record_field(0, y, kTitleRight, &text, 0, COLOR_BLACK, 0);
        const int r = input_value_line(kColon, &k, buffer, first_is_char, kEditColumn, y, &value,
                                       255, INPUT_CLASS_NUMBER, nullptr, 1);
        if (r != INPUT_ACCEPTED) {
            result = r == INPUT_EXIT || r == INPUT_QUIT ? r : INPUT_REFUSED;
            break;
        }
        BcdNumber number{};
        // Only the real part is used, brought to decimal form before it is stored.
        number_unop_b(value_real_part(value), number, NUMOP_TO_DECIMAL);
        const int status =
            graph_vwin_set_value(field, vwin_name(which_of(type)), which_of(type), number);
        if (status == 0) {
            *flags &= ~1;
            // The store changed the saved record, not this copy. Reading it back whole also shows
            // any other field that was adjusted along with the edited one.
            read_record(type, record);
            result = INPUT_ACCEPTED;
            break;
        }
        // Editing goes on with the refused value in the line, as after RIGHT.
        err_raise(status);
        first_is_char = 0;
        k = KEY_CTRL_RIGHT;
    }
    fkey_close_level();
    return result;
}

// A cancelled prompt returns without a message; a failed write shows its error.
void vwin_store_memory(const VWindow* record) {
    uint8_t n = 0;
    if (memory_number(kMsgStoreIn, &n) != INPUT_ACCEPTED) return;
    const int r = vmem_write(n, *record);
    if (r != 0) err_raise(r);
}

// The order protects the window: the memory is read into a local record, that is written to the
// store, and *record follows only when the write succeeded. A memory that cannot be read leaves
// everything as it was, without a message.
void vwin_recall_memory(VWindow* record, int type) {
    if (type != VWIN_SCREEN_NORMAL && type != VWIN_SCREEN_LEFT && type != VWIN_SCREEN_RIGHT &&
        type != VWIN_SCREEN_SPLIT) {
        return;
    }
    uint8_t n = 0;
    if (memory_number(kMsgRecallFrom, &n) != INPUT_ACCEPTED) return;
    VWindow stored{};
    if (vmem_read(n, stored) != 0) return;
    if (vwin_write(which_of(type), stored) != 0) {
        err_box(CALC_ERR_MEMORY, 1);
        return;
    }
    *record = stored;
}

// Answers 0 when the window changed and 1 when it did not. Key mask, status bar settings and text
// cursor are saved first and put back at the end; failures on the way clear ready instead of
// returning, so the restoring code is always reached.
int vwin_screen(int type) {
    system_state.manual_simplify = 0;
    const KeyMask saved_mask = key_mask;
    key_mask = 0xE7;
    const uint8_t full_colour = status_full_colour_mode;
    status_display_mode = STATUS_DISPLAY_MODE_PENDING;
    TextPrintState print{};
    text_state_save_full(&print);
    text_cursor_hide();
    uint8_t colour1 = 0, colour2 = 0;
    // The answer and the two colours are kept for the matching call at the end, which hands them
    // back.
    const uint32_t saved_flags = status_flags_op(0, &colour1, &colour2, 2);
    status_flags_op(3, nullptr, nullptr, 3);
    status_dirty = 1;

    // The split screens need the right-hand record as well as "VWIN"; each is made from the
    // initial window when it is missing. Without room for the right-hand one the screen ends
    // as changed, without room for "VWIN" as it is.
    bool changed = false;
    bool ready = true;
    VWindow record{};
    if (type == VWIN_SCREEN_LEFT || type == VWIN_SCREEN_RIGHT || type == VWIN_SCREEN_SPLIT) {
        if (vwin_read(0, record) != 0) {
            err_box(CALC_ERR_MEMORY, 1);
            changed = true;
            ready = false;
        }
    }
    if (ready && vwin_read(1, record) != 0) {
        err_box(CALC_ERR_MEMORY, 1);
        ready = false;
    }
    if (ready) {
        int32_t flags = vwin_screen_loop(type);
        while ((flags & 2) != 0) {
            // The next call replaces flags, so a change has to be collected first. An edit on the
            // left screen, a switch and an untouched exit from the right one still end with
            // changed true.
            changed = changed || (flags & 1) == 0;
            flags = vwin_screen_loop((flags & 4) != 0 ? VWIN_SCREEN_LEFT : VWIN_SCREEN_RIGHT);
        }
        changed = changed || (flags & 1) == 0;
    }
    // The graph work is reset only after a change, so looking at the screen and leaving keeps it.
    if (changed) graph_work_reset();
    text_state_restore(&print);
    status_flags_op(saved_flags, &colour1, &colour2, 3);
    status_display_mode = full_colour != 0
                              ? STATUS_DISPLAY_MODE_PENDING | STATUS_DISPLAY_MODE_FULL_COLOUR
                              : STATUS_DISPLAY_MODE_PENDING;
    key_mask = saved_mask;
    status_dirty = 1;
    return changed ? 0 : 1;
}

// Takes the window saved in a picture file into the stored "VWIN" and into *record. Answers 0, or
// -1 when the file cannot be opened, holds no window section, or a read or write fails.
int vwin_read_from_picture_file(const FlsChar* path, VWindow* record) {
    const FlsHandle handle = fls_open(path, FLS_OPEN_READ);
    if (handle < 0) return -1;
    PictureHeader header{};
    PictureVWindowSection section{};
    int32_t read = memfile_pict_header_read(&header, handle);
    if (read == 0) {
        // The header flags tell which section is there. When both are flagged,
        // PICTURE_SECTION_VWINDOW is the one read.
        if ((header.flags & PICTURE_SECTION_VWINDOW) != 0) {
            read = memfile_pict_vwin_read(handle, &section);
        } else if ((header.flags & PICTURE_SECTION_VWINDOW2) != 0) {
            read = memfile_pict_vwin2_read(handle, &section);
        } else {
            read = -1;
        }
    }
    (void)fls_close(handle);
    // The current window is read first because the file supplies just the fields VWIN_XMIN to
    // VWIN_YSCL; the remaining ones keep their present values when the record is written back.
    if (read != 0 || vwin_read(1, *record) != 0) return -1;
    for (int field = VWIN_XMIN; field <= VWIN_YSCL; ++field) {
        record->value[field] = section.numbers[field];
    }
    return vwin_write(1, *record) == 0 ? 0 : -1;
}

// A null path forgets the picture: the buffer is zeroed first, and its first character 0 is what
// the loop takes as no picture.
void vwin_set_app_picture(const FlsChar* path) {
    std::fill(std::begin(app_picture), std::end(app_picture), FlsChar{0});
    if (path == nullptr) return;
    // Stops at 0, at 0xFFFF or one place before the end of the buffer, so the zero fill always
    // leaves a terminator; a longer path is cut.
    for (int32_t i = 0; i < FLS_PATH_BUFFER - 1 && path[i] != 0 && path[i] != 0xFFFF; ++i) {
        app_picture[i] = path[i];
    }
}
