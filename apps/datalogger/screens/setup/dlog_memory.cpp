// The setup, custom probe and sample memory screens.
#include "apps/datalogger/screens/setup/dlog_memory.h"

#include <cstdio>
#include <cstring>

#include "apps/datalogger/model/dlog_catalogue.h"
#include "apps/datalogger/model/dlog_raw.h"
#include "apps/datalogger/model/dlog_store.h"
#include "apps/datalogger/model/dlog_texts.h"
#include "apps/datalogger/screens/dlog_boxes.h"
#include "apps/datalogger/screens/dlog_menu_items.h"
#include "apps/datalogger/screens/dlog_ui.h"
#include "apps/datalogger/screens/setup/dlog_app.h"
#include "apps/datalogger/screens/setup/dlog_assign.h"
#include "apps/datalogger/screens/setup/dlog_probe_editor.h"
#include "apps/datalogger/screens/setup/dlog_setup_draw.h"
#include "base/display.h"
#include "storage/dlog/dlog_item_names.h"
#include "storage/graph/graph_numbers.h"
#include "storage/mcs_area.h"
#include "storage/mcs_items.h"
#include "sysui/error_box.h"
#include "sysui/fkey_menu.h"
#include "sysui/message_screen.h"
#include "sysui/popup.h"
#include "sysui/status_bar.h"
#include "sysui/text.h"

namespace {

// The two text colours of the screen: kWhite clears it, kBlack draws the titles, the list rows and
// the selection mark.
constexpr int kBlack = 0;
constexpr int kWhite = 7;
// The list fills text rows 2 to 7, under the title on row 1. The scroll arrows in draw_marks stand
// on rows 2 and 7, so a change here has to be carried over there.
constexpr int kRows = 6;
// The column just right of the 20 columns to which draw_rows pads each row, so marks and row text
// do not overlap.
constexpr int kMarkColumn = 21;
constexpr int kArrowColour = 5;
constexpr int kSetupMemoryKind = 4;  // the setup memory of the setup menu's MEMORY
constexpr char kSelectionMark[] = "\xE6\x9B";
constexpr int kTitleChars = 18;
// Tested with "greater than" before a new setup is saved: a count of 98 still passes, a count of
// 99 is refused.
constexpr int kMaxItems = 98;
// Size of the stack buffer for one step of dlog_item_copy_data. It has to fit in the 16-bit length
// the store takes.
constexpr uint32_t kCopyPiece = 1024;

// What the function keys deliver. The key handlers compare the same KeyCode with these and with
// the KEY_CTRL_ codes, so the values must not clash with those.
enum MemoryCommand : int32_t {
    CMD_START = 1,
    CMD_SAVE = 2,
    CMD_REN = 3,
    CMD_DEL = 4,
    CMD_LOAD = 5,
    CMD_HELP = 6,
    CMD_ASSIGN = 7,
    CMD_NEW = 8,
    CMD_EDIT = 9,
    CMD_CMA = 10,
    CMD_VERNIER = 11,
};

const FkeyMenuItem kHelpItem = dlog_menu_item(DLOG_LABEL_HELP, CMD_HELP);

// The menus of the screen kinds; F6 gives the help of the screen, which no other key carries.
const FkeyMenu kSetupFull{{dlog_menu_item(1318, CMD_START), dlog_menu_item(1167, CMD_SAVE),
                           dlog_menu_item(1338, CMD_REN), dlog_menu_item(1345, CMD_DEL),
                           dlog_menu_item(951, CMD_LOAD), kHelpItem}};
const FkeyMenu kSetupEmpty{{DLOG_KEY_NONE, dlog_menu_item(1167, CMD_SAVE), DLOG_KEY_NONE,
                            DLOG_KEY_NONE, DLOG_KEY_NONE, kHelpItem}};
const FkeyMenu kProbeFull{{dlog_menu_item(390, CMD_NEW), dlog_menu_item(42, CMD_EDIT),
                           dlog_menu_item(1345, CMD_DEL), dlog_menu_item(1276, CMD_CMA),
                           dlog_menu_item(1355, CMD_VERNIER), kHelpItem}};
const FkeyMenu kProbeEmpty{{dlog_menu_item(390, CMD_NEW), DLOG_KEY_NONE, DLOG_KEY_NONE,
                            dlog_menu_item(1276, CMD_CMA), dlog_menu_item(1355, CMD_VERNIER),
                            kHelpItem}};
// The menu of kind 3, which only chooses a probe. It has no HELP item, unlike the menus that
// manage a memory.
const FkeyMenu kAssign{{dlog_menu_item(1344, CMD_ASSIGN), DLOG_KEY_NONE, DLOG_KEY_NONE,
                        DLOG_KEY_NONE, DLOG_KEY_NONE, DLOG_KEY_NONE}};
// The menu of kind 3 while there is no probe to choose.
const FkeyMenu kEmptyMenu{
    {DLOG_KEY_NONE, DLOG_KEY_NONE, DLOG_KEY_NONE, DLOG_KEY_NONE, DLOG_KEY_NONE, DLOG_KEY_NONE}};
const FkeyMenu kSampleFull{{dlog_menu_item(1344, CMD_ASSIGN), dlog_menu_item(1167, CMD_SAVE),
                            dlog_menu_item(1338, CMD_REN), dlog_menu_item(1345, CMD_DEL),
                            DLOG_KEY_NONE, kHelpItem}};
const FkeyMenu kSampleEmpty{{DLOG_KEY_NONE, dlog_menu_item(1167, CMD_SAVE), DLOG_KEY_NONE,
                             DLOG_KEY_NONE, DLOG_KEY_NONE, kHelpItem}};

constexpr char kSetupHelp[] =
    "SETUP-MEMORY HELP||USE THIS SCREEN TO SAVE AND|RECALL SETUP DATA.||[F1]:STARTS SAMPLING|"
    "[F2]:SAVES SETUP|[F3]:RENAMES SETUP|[F4]:DELETES SETUP|[F5]:LOADS SETUP|"
    "[OPTN]:SETUP PREVIEW||WHEN COMMUNICATING...| THE DATA OF THE SAME MEMORY| NUMBER IS "
    "OVERWRITTEN.";
// [F4] and [F5] as the menu has them: CMA on F4, VERNIER on F5.
constexpr char kProbeHelp[] =
    "CUSTOM PROBE MEMORY HELP||USE THIS SCREEN TO CONFIGURE|PROBES THAT ARE NOT INCLUDED|IN "
    "THE BUILT-IN PROBE LIST.||[F1]:NEW| SAVES A NEW PROBE| CONFIGURATION.||[F2]:EDIT| DISPLAYS "
    "A SCREEN FOR| EDITING THE SELECTED PROBE.||[F3]:DEL| DELETES THE SELECTED PROBE.||[F4]:CMA| "
    "LOADS CMA SENSOR PRESETS.|[F5]:VERNIER| LOADS VERNIER SENSOR PRESETS.||WHEN "
    "COMMUNICATING...| THE DATA OF THE SAME MEMORY| NUMBER IS OVERWRITTEN.";
constexpr char kSampleHelp[] =
    "SAMPLE-MEMORY HELP||[F1]:ASSIGNS SAMPLE DATA|[F2]:SAVES SAMPLE DATA|[F3]:RENAMES SAMPLE "
    "DATA|[F4]:DELETES SAMPLE DATA||cd:CURRENT SAMPLE DATA|WHEN SAMPLING...| CURRENT SAMPLE DATA "
    "IS| OVERWRITTEN.||WHEN COMMUNICATING...| THE DATA OF THE SAME MEMORY| NUMBER IS OVERWRITTEN.";

// Views the same bytes as the unsigned type the text calls take; nothing is copied, so the source
// text must outlive the call.
const uint8_t* u8(const char* t) {
    return reinterpret_cast<const uint8_t*>(t);
}

// Kinds 1 and 4 share menus, keys and help; only kind 4 also gets the selection mark.
bool is_setups(int kind) {
    return kind == 1 || kind == 4;
}
// The three probe lists differ in their keys: kind 2 manages the probes, kind 3 only assigns one,
// kind 5 does both.
bool is_probes(int kind) {
    return kind == 2 || kind == 3 || kind == 5;
}
bool is_samples(int kind) {
    return kind == 11;
}

// The first character of an item's number tells its family. Any kind that is neither a setup nor a
// probe kind counts as samples.
char digit_of(int kind) {
    return is_setups(kind) ? '1' : is_probes(kind) ? '2' : '3';
}

// Kind 3 has to be tested before is_probes, which is true for it as well. The result refers to a
// menu that lives as long as the program, so its address can be registered.
const FkeyMenu& menu_of(int kind, bool empty) {
    if (is_setups(kind)) return empty ? kSetupEmpty : kSetupFull;
    if (kind == 3) return empty ? kEmptyMenu : kAssign;
    if (is_probes(kind)) return empty ? kProbeEmpty : kProbeFull;
    return empty ? kSampleEmpty : kSampleFull;
}

// The title of an item of the list; false (after error box 4) when it cannot be read.
bool item_title(const char* number, int kind, char* out) {
    // Emptied first so that a caller can still append the title after a failed read. The caller's
    // buffer needs room for the 20 characters copied below and the end mark.
    out[0] = 0;
    const DlogItemId id = dlog_item_number(number);
    if (is_setups(kind)) {
        DlogSetupRecord s{};
        if (!dlog_setup_item_read(id, s)) return false;
        dlog_text_copy(out, s.title, 20);
    } else if (is_probes(kind)) {
        DlogProbeRecord p{};
        if (dlog_probe_read(number, p) == 0) return false;
        dlog_text_copy(out, p.name, 20);
    } else {
        DlogSampleHeader h{};
        if (dlog_sample_header_read(h, id) == 0) return false;
        dlog_text_copy(out, h.title, 20);
    }
    return true;
}

// Looks the item up under its stored name, which is not the number the list shows. Any answer but
// MCS_OK counts as absent, and then no overwrite question is asked.
bool item_exists(DlogItemId id) {
    char stored[DLOG_NAME_BUFFER];
    dlog_item_stored_name(id, stored);
    uint32_t size = 0;
    return mcs_find_in_folder(FOLDER_TRAX4, stored, size) == MCS_OK;
}

// Numbers that begin with "39" are the current sample data: the list labels them "cd:" and REN
// refuses them.
bool is_current_data(const char* number) {
    return number[0] == '3' && number[1] == '9';
}

// The title and name screen of SAVE and REN: the text typed into title (18 characters).
int ask_title(char* title, int32_t heading, bool samples, const DlogSampleHeader* header) {
    // Each round draws the whole screen again, because the message about an empty name has covered
    // it. The loop ends with 0 for a name that is not empty, or with the input's own answer when
    // that is not DLOG_ACCEPTED.
    for (;;) {
        disp_fill_content(kWhite);
        if (samples) {
            dlog_text_at(1, 1, "Sample Data Name");
        } else {
            (void)text_draw_msg(-1, heading, 0, 0, 0, kBlack);
        }
        // The brackets in columns 1 and 20 leave columns 2 to 19 for typing, which is exactly the
        // 18 characters of kTitleChars.
        dlog_text_at(1, 2, "[");
        dlog_text_at(20, 2, "] ");
        if (samples && header != nullptr) {
            dlog_text_at(1, 3, "== Specifications ===");
            char line[64];
            std::snprintf(line, sizeof line, " Sensor:%s", header->sensor_name);
            dlog_text_at(1, 4, line);
            std::strcpy(line, " Interval:");
            // Slot 8 is manual sampling, which has no interval to show.
            if (header->slot == 8) {
                std::strcat(line, "-");
            } else {
                BcdNumber v{};
                // The interval is held in seconds and converted to the header's unit for display.
                // If the conversion fails, the line keeps its label and shows no number.
                if (dlog_memory_ok(dlog_from_seconds(header->interval, v, header->interval_unit))) {
                    dlog_append_number(line, v, 0);
                    (void)dlog_memory_ok(dlog_unit_name(header->interval_unit, line));
                }
            }
            dlog_text_at(1, 5, line);
            std::snprintf(line, sizeof line, " Number:%u", static_cast<unsigned>(header->count));
            dlog_text_at(1, 6, line);
            BcdNumber value{};
            std::strcpy(line, " Max:");
            // The extremes are stored raw; the header's data turn them into the value that is
            // shown with its unit.
            dlog_raw_to_value(header->raw_max, *header, value);
            dlog_append_number(line, value, 0);
            std::strcat(line, header->unit);
            dlog_text_at(1, 7, line);
            std::strcpy(line, " Min:");
            dlog_raw_to_value(header->raw_min, *header, value);
            dlog_append_number(line, value, 0);
            std::strcat(line, header->unit);
            dlog_text_at(1, 8, line);
        }
        const int r = dlog_name_input(0, 0, title, kTitleChars, 2, 2, 1);
        if (r != DLOG_ACCEPTED) return r;
        if (title[0] != 0) return 0;
        if (samples) {
            (void)popup_open(4);
            dlog_text_at(4, 3, "Input");
            dlog_text_at(4, 4, "Sample Data Name");
            (void)dlog_wait_any_key();
            dlog_popup_close();
        } else {
            (void)dlog_setup_error(3);
        }
    }
}

}  // namespace

// Walks the folder and collects the numbers of one family, in the order the folder gives them. At
// most room entries are written, and the result never exceeds room, so it can be used as the
// length of names.
int dlog_memory_names(int kind, char (*names)[9], int room) {
    int n = 0;
    // A folder without a first item, or one that cannot be searched, gives an empty list and no
    // error.
    if (mcs_find_first_in_folder(FOLDER_TRAX4, nullptr, 1) != MCS_OK) return 0;
    const char digit = digit_of(kind);
    do {
        char name[DLOG_NAME_BUFFER] = {};
        if (mcs_current_name(name) != MCS_OK) break;
        // In this do-while loop "continue" goes to the condition at the bottom, which steps to the
        // next item, so skipping a name cannot stall the walk.
        if (name[0] == 'c') continue;
        // Turns the stored name into the number form. The digit test and dlog_item_number below
        // work on that form, so the swap must come first.
        dlog_item_name_swap(name);
        if (name[0] != digit || dlog_item_number(name) <= 0) continue;
        // Copies a full entry of 9 bytes; the buffer was zeroed when declared, so the bytes after
        // a short name are zero too.
        if (n < room) std::memcpy(names[n], name, sizeof names[n]);
        ++n;
    } while (mcs_step_current(1) == MCS_OK);
    return n < room ? n : room;
}

int dlog_memory_count(int kind) {
    return dlog_count_items(digit_of(kind));
}

// Returns 1 when there is room for a copy of the samples. Otherwise it has already shown the
// memory error and returns 0, so callers just leave.
int dlog_sample_room_check(const DlogSampleHeader& header) {
    uint32_t free_room = dlog_free_memory();
    // Two bytes a sample plus a fixed 156: 1000 samples need 2156 bytes. The sum is made in 64
    // bits so that a large count cannot wrap.
    const uint64_t needed = 2ull * header.count + 156;
    // In strip mode a reserve must stay free. It is compared before it is subtracted, since the
    // unsigned difference would otherwise wrap to a huge amount of room.
    if (dlog_in_strip) {
        if (free_room <= DLOG_STRIP_RESERVE) {
            (void)err_box(CALC_ERR_MEMORY_FULL, 1);
            return 0;
        }
        free_room -= DLOG_STRIP_RESERVE;
    }
    // Equality is refused too: for a need of 2156 bytes, 2157 must be free.
    if (free_room <= needed) {
        (void)err_box(CALC_ERR_MEMORY_FULL, 1);
        return 0;
    }
    return 1;
}

// Copies bytes from one item's data to another's; the source offset counts from behind the item
// header. The target must already exist with its full size. On failure the error box has been
// shown and 0 is returned, possibly after some pieces were written.
int dlog_item_copy_data(DlogItemId source, DlogItemId target, uint32_t length,
                        uint32_t source_offset, uint32_t target_offset) {
    char name[DLOG_NAME_BUFFER];
    dlog_item_stored_name(source, name);
    uint8_t piece[kCopyPiece];
    for (uint32_t done = 0; done < length;) {
        // A length of 2500 goes over in pieces of 1024, 1024 and 452 bytes. A length of 0 never
        // enters the loop and counts as success.
        const uint32_t n = length - done < kCopyPiece ? length - done : kCopyPiece;
        uint32_t size = 0;
        uint32_t position = 0;
        // The source is looked up again for each piece, so the code does not rely on items keeping
        // their place while the target is written. The size test keeps the read inside the source
        // item.
        if (mcs_data_in_folder(FOLDER_TRAX4, name, size, position) != MCS_OK ||
            DLOG_HEADER_SIZE + source_offset + done + n > size) {
            (void)err_box(CALC_ERR_MEMORY, 1);
            return 0;
        }
        // The piece goes through the stack buffer, so the store is not handed a pointer into the
        // storage area it writes to.
        std::memcpy(piece, mcs_at(position) + DLOG_HEADER_SIZE + source_offset + done, n);
        // Length and offset are passed as 16-bit values, so target_offset plus done has to stay
        // below 65536.
        if (dlog_sample_store(piece, target, static_cast<uint16_t>(n),
                              static_cast<uint16_t>(target_offset + done)) == 0) {
            (void)err_box(CALC_ERR_MEMORY, 1);
            return 0;
        }
        done += n;
    }
    return 1;
}

// Draws a sample's title, slot, sensor and count in a popup. After true the popup is still open
// and the caller has to close it; after false there is nothing to close.
bool dlog_sample_preview(const DlogSampleHeader& header) {
    if (!dlog_popup(9, 153)) return false;
    // Turns a text column into pixels at 18 a column: column 3 starts at 36, which is also the
    // position used when no centre is found.
    dlog_msg_at(3112, dlog_centre_x_mini(3112) > 0 ? 18 * (dlog_centre_column(3112) - 1) : 36, 24);
    const int32_t rows[4] = {48, 72, 96, 120};
    const int32_t labels[4] = {2941, 2943, 2944, 3113};
    for (int i = 0; i < 4; ++i) {
        dlog_msg_at(labels[i], 42, rows[i]);
        (void)text_draw_at(117, u8(":"), kBlack, rows[i], 0);
    }
    char text[24] = {};
    dlog_text_copy(text, header.title, 13);
    (void)text_draw_at(135, u8(text), kBlack, rows[0], 0);
    // Slot 7 has a message of its own here; the other slots take theirs from dlog_slot_title.
    dlog_msg_at(header.slot == 7 ? 2946 : dlog_slot_title(header.slot), 135, rows[1]);
    // The buffer held the title until now; clearing it keeps the end of a long title from showing
    // behind a shorter sensor name.
    std::memset(text, 0, sizeof text);
    dlog_text_copy(text, header.sensor_name, 13);
    (void)text_draw_at(135, u8(text), kBlack, rows[2], 0);
    std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(header.count));
    (void)text_draw_at(135, u8(text), kBlack, rows[3], 0);
    return true;
}

// Mode 2 saves the current setup under a memory number the user picks; any other mode renames the
// stored setup called name. Returns 0 when stored, DLOG_EXIT after a failure, or the answer that
// ended the title input.
int dlog_setup_memory_store(const char* name, int mode, int kind) {
    (void)kind;
    DlogSetupRecord setup{};
    if (mode == 2) {
        if (dlog_count_items('1') > kMaxItems) {
            (void)err_box(CALC_ERR_MEMORY_FULL, 1);
            return DLOG_EXIT;
        }
        if (dlog_setup_load(setup) == 0) return DLOG_EXIT;
        // A new save starts with an empty title, while a rename offers the stored one for editing.
        std::memset(setup.title, 0, sizeof setup.title);
    } else if (name == nullptr || dlog_setup_memory_read(dlog_item_number(name), setup) == 0) {
        return DLOG_EXIT;
    }
    // The outer loop asks for the title, the inner one for the number. Leaving the number popup
    // returns to the title screen, which shows the title just typed because it is kept in setup.
    for (;;) {
        char title[24] = {};
        dlog_text_copy(title, setup.title, kTitleChars);
        const int r = ask_title(title, 2947, false, nullptr);
        if (r != 0) return r;
        // Cleared first, so a shorter new title keeps nothing of the old one.
        std::memset(setup.title, 0, sizeof setup.title);
        dlog_text_copy(setup.title, title, kTitleChars);
        if (mode != 2) {
            // This write answers 0 for success and an error code otherwise, the reverse of
            // dlog_setup_memory_read and dlog_sample_header_write, where 0 means failure.
            if (dlog_setup_memory_write(dlog_item_number(name), setup) != 0) {
                (void)err_box(CALC_ERR_MEMORY, 1);
                return DLOG_EXIT;
            }
            return 0;
        }
        for (;;) {
            int32_t n = 0;
            if (dlog_number_popup(1, n) != 0) break;
            const DlogItemId id = DLOG_ID_SETUP_MEMORY + n;
            // Declining to overwrite asks for another number and keeps the title.
            if (item_exists(id) && dlog_confirm(5) != DLOG_YES) continue;
            const int c = dlog_setup_memory_write(id, setup);
            if (c == CALC_ERR_MEMORY_FULL) {
                (void)err_box(CALC_ERR_MEMORY_FULL, 1);
                return DLOG_EXIT;
            }
            if (c != 0) {
                (void)err_box(CALC_ERR_MEMORY, 1);
                return DLOG_EXIT;
            }
            return 0;
        }
    }
}

// Mode 2 copies the sample under a memory number the user picks; any other mode only writes a new
// title into the header of the item itself. As with setups, the outer loop asks for the title and
// the inner one for the number.
int dlog_sample_memory_store(const char* name, int mode) {
    const DlogItemId source = dlog_item_number(name);
    DlogSampleHeader header{};
    if (dlog_sample_header_read(header, source) == 0) return DLOG_EXIT;
    if (mode == 2) std::memset(header.title, 0, sizeof header.title);
    // Checked before anything is typed, so a lack of room is reported before the user enters a
    // title.
    if (dlog_sample_room_check(header) == 0) return DLOG_EXIT;
    for (;;) {
        char title[24] = {};
        dlog_text_copy(title, header.title, kTitleChars);
        const int r = ask_title(title, 0, true, &header);
        if (r != 0) return r;
        std::memset(header.title, 0, sizeof header.title);
        dlog_text_copy(header.title, title, kTitleChars);
        if (mode != 2) {
            if (dlog_sample_header_write(header, source) == 0) {
                (void)err_box(CALC_ERR_MEMORY, 1);
                return DLOG_QUIT;
            }
            return 0;
        }
        for (;;) {
            int32_t n = 0;
            const int asked = dlog_number_popup(1, n);
            // QUIT leaves the whole dialogue, while any other refusal goes back to the title
            // screen.
            if (asked == DLOG_QUIT) return DLOG_QUIT;
            if (asked != 0) break;
            const DlogItemId target = DLOG_ID_SAMPLE_MEMORY + n;
            if (item_exists(target)) {
                const int answer = dlog_confirm(7);
                if (answer == DLOG_QUIT) return DLOG_QUIT;
                if (answer != DLOG_YES) continue;
            }
            // Saving an item onto its own number needs only the header written. Going on would
            // create the target anew while it is also the source of the data.
            if (target == source) {
                header.memory_flag = 0;
                return dlog_sample_header_write(header, target) == 1 ? 0 : DLOG_QUIT;
            }
            // Manual samples carry a 12-byte number each behind the raw values, and the raw part
            // is padded to a multiple of 4 first. Five manual samples take 10 raw bytes, padded to
            // 12, plus 60, so 72 in all; five samples of another slot take 10.
            const bool manual = header.slot == 8;
            const uint32_t raw_bytes = 2 * header.count;
            const uint32_t numbers = manual ? 12 * header.count : 0;
            const uint32_t padded = manual ? (2 * header.count + 3) / 4 * 4 : raw_bytes;
            char text[DLOG_NAME_BUFFER];
            dlog_item_number_text(target, text);
            DlogSampleHeader out = header;
            out.memory_flag = 0;
            // The target is created with its full data size before copying, because the copies
            // below write into an existing item.
            const DlogCreateResult created = dlog_sample_create(text, padded + numbers, out);
            if (created.result != 0) {
                (void)err_box(created.result, 1);
                return DLOG_EXIT;
            }
            // dlog_item_copy_data has already shown its error box, so none is added here.
            if (dlog_item_copy_data(source, target, raw_bytes, 0, 0) == 0) return DLOG_QUIT;
            if (manual) {
                // True for a source that is itself a memory entry. Entries are numbered from 1, so
                // the base number does not belong to the range.
                const bool memory = source > DLOG_ID_SAMPLE_MEMORY &&
                                    source <= DLOG_ID_SAMPLE_MEMORY + DLOG_MEMORY_ENTRIES;
                // Finds where the numbers start in the source. Outside the memory an even count is
                // first raised to the next odd one: 4 samples give k = 5 and an offset of 12, but
                // 8 in a memory entry. With 5 samples both give 12.
                uint32_t k = header.count;
                if (!memory && k % 2 == 0) k += 1;
                const uint32_t from = (2 * k + 3) / 4 * 4;
                // Read and write offsets can differ: the copy in the memory has its numbers
                // directly behind the padded raw part, whatever the layout of the source.
                if (dlog_item_copy_data(source, target, numbers, from, padded) == 0)
                    return DLOG_QUIT;
            }
            return 0;
        }
    }
}

namespace {

// One memory list on the screen: its kind, the names it shows and where the cursor is.
struct MemoryList {
    // Has no default, so it must be given when the list is made; the other fields start empty.
    int kind;
    // Index into names, not a screen row. On drawing, top is at most cursor and cursor is less
    // than top + kRows; the screen loop restores this on each pass, so key handlers may move the
    // cursor alone.
    int cursor = 0;
    int top = 0;
    // Stays set from pass to pass, which makes the preview follow the cursor until a key turns it
    // off.
    bool preview = false;
    // What dlog_memory_screen returns; it stays 0 unless leave_with sets it.
    int result = 0;
    int count = 0;
    char names[DLOG_MEMORY_ENTRIES + 8][9] = {};
};

// What a key leaves the screen to do; NOT_MINE passes it to the list's own keys.
enum class Next : uint8_t { KEY, LEAVE, NOT_MINE };

void draw_title(const MemoryList& list) {
    const int kind = list.kind;
    // A message number of 0 means the title is drawn from plain text, as for kind 3 and the
    // samples.
    const int32_t title_message = is_setups(kind) ? 2938 : (kind == 2 || kind == 5) ? 2971 : 0;
    if (title_message != 0) {
        (void)text_draw_msg(-1, title_message, 0, 0, 0, kBlack);
    } else {
        dlog_text_at(1, 1, kind == 3 ? "Assign Custom Probe" : "Sample Data List");
    }
    if (list.count != 0) return;
    if (is_setups(kind)) {
        (void)text_print_msg(4, kBlack, 1, 2939);
    } else if (is_probes(kind)) {
        (void)text_print_msg(4, kBlack, 1, 2972);
    } else {
        dlog_text_at(1, 4, "   No Sample Data");
    }
}

void draw_rows(const MemoryList& list) {
    for (int r = 0; r < kRows && list.top + r < list.count; ++r) {
        const char* number = list.names[list.top + r];
        char line[40] = {};
        if (is_current_data(number)) {
            std::strcpy(line, "cd:");
        } else {
            // The label is the last two digits of the four-digit number, with a leading zero shown
            // as a blank: "07" gives " 7:" and "12" gives "12:".
            std::snprintf(line, sizeof line, "%c%c:", number[2] == '0' ? ' ' : number[2],
                          number[3]);
        }
        char title[24] = {};
        // An unreadable item gets an error box but keeps its row, with the number and no title, so
        // rows and indexes still agree.
        if (!item_title(number, list.kind, title)) {
            (void)err_box(CALC_ERR_MEMORY, 1);
        }
        std::strcat(line, title);
        text_cursor_goto(1, 2 + r);
        if (list.top + r == list.cursor) {
            // Padding to 20 columns makes the reversed bar run the full width of the row, whatever
            // the length of the title.
            text_print_padded_reverse(u8(line), 20, kBlack);
        } else {
            text_print_padded(u8(line), 20, kBlack);
        }
    }
}

// Column 21: the selection mark of the row under the cursor on the lists that choose an item
// to use, then the scroll arrows, reversed on the cursor's row as the row is.
void draw_marks(const MemoryList& list) {
    // With top 3 and cursor 5 the cursor is on screen row 4.
    const int cursor_row = 2 + list.cursor - list.top;
    // Drawn before the arrows: when the cursor is on row 2 or 7 and an arrow belongs there, the
    // arrow replaces the mark.
    if ((list.kind == kSetupMemoryKind || is_samples(list.kind)) && list.count > 0) {
        text_cursor_goto(kMarkColumn, cursor_row);
        text_print_reverse(u8(kSelectionMark), kBlack);
    }
    const auto arrow = [cursor_row](int row, const char* glyph) {
        text_cursor_goto(kMarkColumn, row);
        if (row == cursor_row) {
            text_print_reverse(u8(glyph), kBlack);
        } else {
            text_print(u8(glyph), kArrowColour);
        }
    };
    if (list.top > 0) arrow(2, "\xE6\x92");
    // With 8 items, top 1 shows indexes 1 to 6 and the arrow appears since 7 is less than 8; at
    // top 2 the end is reached and it is gone.
    if (list.top + kRows < list.count) arrow(7, "\xE6\x93");
}

// The preview of the item under the cursor: a setup's information until a key (false: the
// list is drawn again), a sample's popup over the list while the next key is read.
// The preview of the item under the cursor, over the list until its key comes: true when its
// popup is open.
bool show_preview(MemoryList& list) {
    // The probe keys never set preview, so what is not a setup below is a sample.
    if (!list.preview || list.count == 0) return false;
    const DlogItemId id = dlog_item_number(list.names[list.cursor]);
    if (is_setups(list.kind)) {
        DlogSetupRecord s{};
        // The popup is opened only after a successful read. False tells the caller that there is
        // no popup to close.
        return dlog_setup_memory_read(id, s) == 1 && dlog_setup_info_popup(s);
    }
    DlogSampleHeader h{};
    return dlog_sample_header_read(h, id) == 1 && dlog_sample_preview(h);
}

void draw_status() {
    status_clear_text(1);
    dlog_status_indicator_restore();
}

Next leave_with(MemoryList& list, int result) {
    list.result = result;
    return Next::LEAVE;
}

// The keys of every list: the cursor, EXIT, QUIT and HELP.
Next common_key(MemoryList& list, KeyCode key) {
    // The cursor wraps at both ends. On an empty list the arrows fall through to the list's own
    // keys, which ignores them or finds nothing to preview.
    if (key == KEY_CTRL_UP && list.count > 0) {
        list.cursor = list.cursor == 0 ? list.count - 1 : list.cursor - 1;
    } else if (key == KEY_CTRL_DOWN && list.count > 0) {
        list.cursor = list.cursor + 1 == list.count ? 0 : list.cursor + 1;
    } else if (key == KEY_CTRL_EXIT || key == KEY_CTRL_QUIT) {
        // EXIT gives 0, not DLOG_EXIT; QUIT is passed on so that the caller can leave as well.
        return leave_with(list, key == KEY_CTRL_QUIT ? DLOG_QUIT : 0);
    } else if (key == CMD_HELP) {
        const char* help = is_setups(list.kind)   ? kSetupHelp
                           : is_probes(list.kind) ? kProbeHelp
                                                  : kSampleHelp;
        if (dlog_help_viewer(help) == KEY_CTRL_QUIT) return leave_with(list, DLOG_QUIT);
    } else {
        return Next::NOT_MINE;
    }
    return Next::KEY;
}

void delete_item(const char* selected, int question) {
    if (dlog_confirm(question) != DLOG_YES) return;
    // The delete gets a copy of the number, so the list's entry stays as it was read. The next
    // pass of the screen loop reads the names again and corrects the cursor.
    char name[DLOG_NAME_BUFFER] = {};
    std::strcpy(name, selected);
    (void)dlog_item_delete(name, FOLDER_TRAX4);
}

// The setup memory's keys: START (or EXE) and LOAD a setup, SAVE, REN, DEL, the preview.
Next setup_key(MemoryList& list, KeyCode key, const char* selected) {
    if (selected != nullptr && (key == CMD_START || key == KEY_CTRL_EXE)) {
        if (dlog_confirm(3) == DLOG_YES) {
            DlogSetupRecord s{};
            if (dlog_setup_memory_read(dlog_item_number(selected), s) == 1) {
                // A slot outside 1 to 8 in the stored record falls back to 1; for example 0 and 9
                // both select slot 1.
                dlog_set_current_slot(s.slot >= 1 && s.slot <= 8 ? s.slot : 1);
                // The stored setup first becomes the current one, and sampling starts only if that
                // save succeeded. Afterwards the list is shown again, whereas LOAD leaves the
                // screen.
                if (dlog_setup_save(s) == 1) dlog_start_sampling(s, dlog_current_slot());
            }
        }
    } else if (selected != nullptr && key == CMD_LOAD) {
        if (dlog_confirm(2) == DLOG_YES) {
            DlogSetupRecord s{};
            if (dlog_setup_memory_read(dlog_item_number(selected), s) == 1) {
                dlog_set_current_slot(s.slot >= 1 && s.slot <= 8 ? s.slot : 1);
                (void)dlog_setup_save(s);
                return Next::LEAVE;
            }
        }
    } else if (key == CMD_SAVE) {
        (void)dlog_setup_memory_store(nullptr, 2, list.kind);
    } else if (key == CMD_REN && selected != nullptr) {
        (void)dlog_setup_memory_store(selected, 4, list.kind);
    } else if ((key == CMD_DEL || key == KEY_CTRL_DEL) && selected != nullptr) {
        delete_item(selected, 1);
    } else if (key == KEY_CTRL_OPTN || key == KEY_CTRL_RIGHT) {
        // Only switches the preview on. The screen loop handles the same keys while it is on, so
        // they never get here to close it.
        list.preview = list.count > 0;
    }
    return Next::KEY;
}

// A new probe from the CMA or the other maker's preset list; some codes cannot be edited.
void probe_from_preset(const MemoryList& list, KeyCode key) {
    int32_t code = 0;
    if (dlog_probe_list_popup(code, key == CMD_CMA ? 7 : 5, 0) != 0) return;
    // These codes are turned away before the editor opens: 102 is refused, 104 goes through.
    const bool refused =
        code == 30 || code == 89 || (code >= 101 && code <= 103) || code == 343 || code == 344;
    if (refused) {
        (void)err_box(key == CMD_CMA ? CALC_ERR_ARGUMENT : CALC_ERR_INVALID_SETTING, 1);
        return;
    }
    DlogProbeRecord probe{};
    (void)dlog_probe_edit(nullptr, probe,
                          list.kind == 2 ? DLOG_EDIT_PRESET : DLOG_EDIT_PRESET_SETUP, code, 0);
}

// The custom probe lists' keys: ASSIGN (or EXE) where a probe is chosen, and where they are
// kept (not kind 3) DEL, NEW, EDIT and the presets.
Next probe_key(MemoryList& list, KeyCode key, const char* selected) {
    const bool assigns = list.kind == 3 || list.kind == 5;
    const bool keeps = list.kind != 3;
    // The result is the item number, which is above 0 because dlog_memory_names drops all others,
    // so the caller can tell it from the 0 of EXIT.
    if (selected != nullptr && (key == CMD_ASSIGN || key == KEY_CTRL_EXE) && assigns)
        return leave_with(list, dlog_item_number(selected));
    // Kind 3 ends here, so deleting and editing stay out of reach even through DEL or the right
    // arrow.
    if (!keeps) return Next::KEY;
    if ((key == CMD_DEL || key == KEY_CTRL_DEL) && selected != nullptr) {
        delete_item(selected, 9);
    } else if (key == CMD_NEW) {
        DlogProbeRecord probe{};
        (void)dlog_probe_edit(nullptr, probe, DLOG_EDIT_NEW, 0, 0);
    } else if ((key == CMD_EDIT || key == KEY_CTRL_RIGHT) && selected != nullptr) {
        DlogProbeRecord probe{};
        (void)dlog_probe_edit(selected, probe, DLOG_EDIT_STORED, 0, 0);
    } else if (key == CMD_CMA || key == CMD_VERNIER) {
        probe_from_preset(list, key);
    }
    return Next::KEY;
}

// The sample memory's keys: ASSIGN (or EXE), SAVE, REN (not of the current data), DEL, the
// preview.
Next sample_key(MemoryList& list, KeyCode key, const char* selected) {
    if (selected != nullptr && (key == CMD_ASSIGN || key == KEY_CTRL_EXE))
        return leave_with(list, dlog_item_number(selected));
    if (key == CMD_SAVE && selected != nullptr) {
        (void)dlog_sample_memory_store(selected, 2);
    } else if (key == CMD_REN && selected != nullptr) {
        // The current data cannot be renamed in place; SAVE can copy them to a memory number under
        // a title.
        if (is_current_data(selected)) {
            (void)err_box(CALC_ERR_INVALID_SETTING, 1);
        } else {
            (void)dlog_sample_memory_store(selected, 4);
        }
    } else if ((key == CMD_DEL || key == KEY_CTRL_DEL) && selected != nullptr) {
        delete_item(selected, 10);
    } else if (key == KEY_CTRL_RIGHT) {
        list.preview = list.count > 0;
    }
    return Next::KEY;
}

Next list_key(MemoryList& list, KeyCode key) {
    const Next common = common_key(list, key);
    if (common != Next::NOT_MINE) return common;
    // Points into list.names and is valid until the next pass reads the names again. It is null on
    // an empty list, which the handlers test before using it.
    const char* selected = list.count > 0 ? list.names[list.cursor] : nullptr;
    if (is_setups(list.kind)) return setup_key(list, key, selected);
    if (is_probes(list.kind)) return probe_key(list, key, selected);
    return sample_key(list, key, selected);
}

}  // namespace

// Runs one list until a key leaves it. Returns 0 after EXIT or a loaded setup, DLOG_QUIT after
// QUIT, the number of the item chosen with ASSIGN, or DLOG_EXIT at once for an unknown kind.
int dlog_memory_screen(int kind, int context) {
    (void)context;
    if (!is_setups(kind) && !is_probes(kind) && !is_samples(kind)) return DLOG_EXIT;
    // This and menus_kept are named objects so that they last until the function returns, across
    // all passes of the loop.
    const FkeyScreenKeep screen_keep;
    key_mask = 0xD7;
    const FkeyMenusKept menus_kept(0, 9);
    MemoryList list{kind};
    for (;;) {
        // Read anew on each pass, since the last key may have saved, renamed or deleted an item.
        list.count = dlog_memory_names(kind, list.names, DLOG_MEMORY_ENTRIES + 8);
        // After the last of 5 items is deleted, cursor 4 becomes 3; on an empty list it becomes 0.
        if (list.cursor >= list.count) list.cursor = list.count > 0 ? list.count - 1 : 0;
        if (list.top > list.cursor) list.top = list.cursor;
        // Scrolls just far enough: with top 0 and cursor 6, top becomes 1 and the cursor is on the
        // last row.
        if (list.cursor >= list.top + kRows) list.top = list.cursor - kRows + 1;
        fkey_register_menu(0, &menu_of(kind, list.count == 0));
        fkey_open_level(0);
        disp_fill_content(kWhite);
        draw_title(list);
        draw_rows(list);
        draw_marks(list);
        // Comes after the list is drawn, because the popup lies over it.
        const bool previewed = show_preview(list);
        draw_status();
        fkey_draw_bar();
        KeyCode key = 0;
        const bool is_char = key_wait_ex(&key, 0, nullptr, 0, 0) != 0;
        // Closes the level opened earlier in this pass before any "continue" or "break", so levels
        // do not pile up.
        fkey_close_level();
        // The popup goes before the key is acted on, so a confirmation or editor does not open on
        // top of it.
        if (previewed) dlog_popup_close();
        if (is_char) continue;
        // While the preview is shown EXIT and QUIT close it and EXE does nothing; the cursor
        // keys move on and the preview follows the cursor.
        if (list.preview && (key == KEY_CTRL_EXIT || key == KEY_CTRL_QUIT)) {
            list.preview = false;
            continue;
        }
        if (list.preview && key == KEY_CTRL_EXE) continue;
        // The keys that open the preview also close it. This has to come before list_key, which
        // would switch it on again.
        if (list.preview && (key == KEY_CTRL_RIGHT || (key == KEY_CTRL_OPTN && is_setups(kind)))) {
            list.preview = false;
            continue;
        }
        if (list_key(list, key) == Next::LEAVE) break;
    }
    return list.result;
}
