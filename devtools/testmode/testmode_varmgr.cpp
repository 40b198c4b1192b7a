// TEST MODE's variable manager: a read-only inspector of main memory (folders, items, values,
// raw bytes, the alpha variables, the free space) and of the system state (see testmode.h).
//
// The memory views read only main memory's own area and the system state. A typed "global
// address" is an offset into main memory's area in this system (the area is a block of its own,
// not the host's address space): bytes beyond the area's end show nothing, so no view reads
// outside it.
#include <algorithm>
#include <array>
#include <cstring>
#include <span>

#include "base/display.h"
#include "base/key_queue.h"
#include "base/stack_room.h"
#include "base/system_state.h"
#include "devtools/testmode/testmode.h"
#include "devtools/testmode/testmode_screen.h"
#include "eval/eval_hooks.h"
#include "eval/format_number.h"
#include "number/calc_value.h"
#include "storage/mcs_area.h"
#include "storage/mcs_folders.h"
#include "sysui/error_box.h"
#include "sysui/fkey_menu.h"
#include "sysui/key_wait.h"
#include "sysui/popup.h"
#include "sysui/status_bar.h"
#include "sysui/text.h"
#include "value/alpha_read.h"
#include "value/value.h"

namespace {

// Shows main memory's folders as a list, opens a folder's items and then an item's value or bytes,
// and offers six commands on the function keys. Control enters at testmode_variable_manager, which
// saves the key mask, text state and shift state, runs the menu loop and puts them back. Each view
// redraws itself, waits in tm_key and returns on a leaving key, so nested views unwind one level
// at a time. List rows are blank-filled text, and the name to open is read back from the row's
// first eight characters. Byte views take a ByteSource and are clipped by inside().
constexpr KeyMask kKeyMask = 0xE7;
// The views nest and keep their row arrays on the stack, so the room is checked once before the
// menu starts.
constexpr int32_t kStackNeeded = 15360;
constexpr int32_t kErrorMemory = 4;
// The heading takes text row 0 and the entries rows 1 to 6, which leaves row 7 free of list text.
constexpr int32_t kVisibleRows = 6;
// A folder with more items than this is refused with the error box, not shown in part.
constexpr int32_t kMaxItems = 100;
constexpr uint32_t kDirEntryBytes = MCS_DIR_ENTRY_SIZE;
// Stands for "to the end": inside() cuts it down to the bytes left after the start.
constexpr uint32_t kUnboundedLength = 0x7F000000;
// Also passed through inside(), so a smaller SystemState would shorten the list.
constexpr int32_t kSystemStateBytes = 200;
constexpr char kFolderHeading[] = "Folder     Size   val";
constexpr char kItemHeading[] = "Val        Type  Size";
// Folders whose names begin with this are left out of the folder list.
constexpr char kLocalPrefix[] = "@LOCAL";

// The function-key menus: 0 empty, 1 the six commands.
constexpr FkeyMenu kEmptyMenu{};
// The last number of each entry matches a Command value, and the menu loop switches on it; change
// the two together.
constexpr FkeyMenu kCommandMenu = {{{74, FKEY_KIND_CONTROL, 1},
                                    {46, FKEY_KIND_CONTROL, 2},
                                    {172, FKEY_KIND_CONTROL, 3},
                                    {182, FKEY_KIND_CONTROL, 4},
                                    {208, FKEY_KIND_CONTROL, 5},
                                    {228, FKEY_KIND_CONTROL, 6}}};
enum Command : int32_t {
    CMD_ALPHA = 1,
    CMD_FREE = 2,
    CMD_STATE = 3,
    CMD_BYTES = 4,
    CMD_DUMP = 5,
    CMD_FILES = 6,
};

// ---- Rows ---------------------------------------------------------------------------------------

void row_clear(TestListRow& row) {
    // Leaves no terminator in the row. The blank in the first column also marks the row as used,
    // because row_count stops at a zero there.
    std::memset(row.text, ' ', sizeof row.text);
}

// Reads no further than the text's own array, terminated or not.
template <size_t N>
void row_put(TestListRow& row, int32_t column, const char (&text)[N]) {
    constexpr int32_t kWidth = sizeof row.text;
    // Text that would run past the row is cut at its right edge, and the terminator is not copied,
    // so the blanks behind the text survive.
    for (int32_t i = 0; i < static_cast<int32_t>(N) && text[i] != 0 && column + i < kWidth; ++i) {
        row.text[column + i] = text[i];
    }
}

// A number right-aligned with its last digit in column last.
void row_number(TestListRow& row, int32_t last, uint32_t value) {
    char digits[12] = {};
    testmode_format_int(digits, static_cast<int32_t>(value));
    const int32_t n = static_cast<int32_t>(std::strlen(digits));
    // Four digits with last = 14 start at 14 - 4 + 1 = 11 and fill columns 11 to 14.
    row_put(row, last - n + 1, digits);
}

// Zero bytes become blanks, so the result is exactly eight characters and a terminator; out needs
// 9 bytes.
void key_name(const McsKey& key, char* out) {
    for (int i = 0; i < 8; ++i) out[i] = key.bytes[i] != 0 ? static_cast<char>(key.bytes[i]) : ' ';
    out[8] = 0;
}

// The first characters of a row up to 8, blanks removed.
void row_name(const TestListRow& row, char* out) {
    int at = 0;
    for (int i = 0; i < 8; ++i) {
        // Undoes the padding of key_name, since the folder and item lookups are given the bare
        // name: "main" and four blanks give "main".
        if (row.text[i] != ' ') out[at++] = row.text[i];
    }
    out[at] = 0;
}

// Relies on the array being zeroed before it is filled and on rows being filled from the front
// without gaps.
int32_t row_count(const TestListRow* rows, int32_t capacity) {
    int32_t n = 0;
    while (n < capacity && rows[n].text[0] != 0) ++n;
    return n;
}

// ---- The list view and its cursor ---------------------------------------------------------------

struct ListCursor {
    // List index of the entry on the top visible row.
    int32_t first = 0;
    // List index of the marked entry, not a screen row; list_move keeps it between first and first
    // + 5.
    int32_t cursor = 0;
};

// Draws the view; false (after the "No Disp Data!!!" box) when the list is empty.
bool list_view(const TestListRow* rows, int32_t count, const ListCursor& c, const char* heading) {
    tm_clear_display();
    if (count == 0) {
        tm_print_at(3, 1, "No Disp Data!!!");
        tm_print_at(3, 3, "Press [EXIT]");
        testmode_wait_exit();
        return false;
    }
    tm_print_row(0, heading);
    const int32_t first = std::max<int32_t>(c.first, 0);
    for (int32_t i = 0; i < kVisibleRows && first + i < count; ++i) {
        // A row has no terminator of its own, so its 21 columns are copied into a zeroed buffer
        // one byte longer.
        char text[22] = {};
        std::memcpy(text, rows[first + i].text, 21);
        text_locate(0, i + 1);
        if (first + i == c.cursor) {
            text_print_line_reverse(tm_text(text));
        } else {
            text_print_line(tm_text(text));
        }
    }
    return true;
}

// Moves the mark by one entry and scrolls the window just enough to keep it visible; keys other
// than up and down change nothing. An empty list does not get here, because list_view has already
// made its caller return.
void list_move(ListCursor& c, int32_t count, KeyCode key) {
    const int32_t last = count - 1;
    if (key == KEY_CTRL_DOWN) {
        if (c.cursor >= last) {
            // Down on the last entry wraps to the top of the list.
            c = ListCursor{};
            return;
        }
        // With the mark on the bottom visible row the window moves too: first 0 and cursor 5
        // become 1 and 6.
        if (c.cursor == c.first + kVisibleRows - 1) ++c.first;
        ++c.cursor;
    } else if (key == KEY_CTRL_UP) {
        // On the top visible row, up scrolls back if entries lie above, and otherwise wraps to the
        // last entry.
        if (c.cursor == c.first) {
            if (c.first > 0) {
                --c.first;
                --c.cursor;
                return;
            }
            c.cursor = last;
            // Puts the last entry on the bottom row: with 10 entries first becomes 4 and entries 4
            // to 9 show. A list that fits on the screen stays at 0.
            c.first = count <= kVisibleRows ? 0 : count - kVisibleRows;
            return;
        }
        --c.cursor;
    }
}

// ---- Memory views -------------------------------------------------------------------------------

// A window on bytes: main memory's area or the system state.
struct ByteSource {
    // Points into live memory that the source does not own, so every redraw shows the current
    // bytes.
    const uint8_t* base;
    uint32_t size;
};

ByteSource main_memory() {
    return {reinterpret_cast<const uint8_t*>(&mcs_area()), MCS_AREA_SIZE};
}

ByteSource system_state_bytes() {
    return {reinterpret_cast<const uint8_t*>(&system_state), sizeof(SystemState)};
}

// The length a view may show from start: what lies inside the source.
uint32_t inside(const ByteSource& source, uint32_t start, uint32_t length) {
    // Must come before the subtraction, which would wrap for a start beyond the end. For a size of
    // 100, start 90 and length 200 give 10.
    if (start >= source.size) return 0;
    return std::min(length, source.size - start);
}

// Writes two characters and no terminator; callers pass buffers that are already zeroed.
void hex_byte(uint8_t value, char* out) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    out[0] = kHex[value >> 4];
    out[1] = kHex[value & 0xF];
}

void dump_view(const ByteSource& source, uint32_t start, uint32_t wanted) {
    const uint32_t length = inside(source, start, wanted);
    // A partly filled last line counts as a line: 20 bytes give 2 + 1 = 3 lines.
    const uint32_t lines = length / 8 + (length % 8 != 0 ? 1 : 0);
    uint32_t first = 0;
    for (;;) {
        tm_clear_display();
        for (uint32_t i = 0; i < 7 && first + i < lines; ++i) {
            // The offset on each line counts from start, not from the beginning of the source.
            const uint32_t offset = (first + i) * 8;
            // Four hex digits, a colon and eight bytes of two digits make 21 characters, plus the
            // terminator.
            char text[22] = {};
            testmode_format_hex16(text, static_cast<int32_t>(offset));
            text[4] = ':';
            int at = 5;
            // The second bound ends the last line early: with 20 bytes, the third line shows bytes
            // 16 to 19.
            for (uint32_t b = offset; b < offset + 8 && b < length; ++b) {
                hex_byte(source.base[start + b], text + at);
                at += 2;
            }
            tm_print_row(static_cast<int32_t>(i), text);
        }
        KeyCode key = 0;
        // A character key only causes a redraw; scrolling and leaving answer to control codes.
        if (tm_key(&key) != 0) continue;
        if (tm_leaves(key, true)) return;
        if (key == KEY_CTRL_UP && first > 0) --first;
        // Stops once the last line is on the bottom row: with 10 lines, first goes no higher than
        // 3.
        if (key == KEY_CTRL_DOWN && first + 7 < lines) ++first;
    }
}

// The same loop as dump_view with one byte to a row and eight rows, so first ends at length - 8. A
// start outside the source shows a blank screen until a leaving key.
void byte_list(const ByteSource& source, uint32_t start, uint32_t wanted) {
    const uint32_t length = inside(source, start, wanted);
    uint32_t first = 0;
    for (;;) {
        tm_clear_display();
        for (uint32_t i = 0; i < 8 && first + i < length; ++i) {
            char text[8] = {};
            testmode_format_hex16(text, static_cast<int32_t>(first + i));
            text[4] = ':';
            hex_byte(source.base[start + first + i], text + 5);
            tm_print_row(static_cast<int32_t>(i), text);
        }
        KeyCode key = 0;
        if (tm_key(&key) != 0) continue;
        if (tm_leaves(key, true)) return;
        if (key == KEY_CTRL_UP && first > 0) --first;
        if (key == KEY_CTRL_DOWN && first + 8 < length) ++first;
    }
}

// ---- Values
// ---------------------------------------------------------------------------------------

// A value's display text on two rows (the part after a new-line character on the second).
void value_rows(CalcValue& value, int32_t row) {
    char text[96] = {};
    (void)fmt_value_text(value, std::span<char>(text), 0);
    char* second = std::strchr(text, 13);
    // Ending the first part here turns the one buffer into two strings.
    if (second != nullptr) *second++ = 0;
    text[21] = 0;
    tm_print_row(row, text);
    if (second != nullptr) {
        second[std::min<size_t>(std::strlen(second), 21)] = 0;
        tm_print_row(row + 1, second);
    }
}

// A stored value whose imaginary part is cleared unless the value is complex.
CalcValue real_or_complex(const uint8_t* bytes, bool complex) {
    CalcValue value{};
    // Copies 12 bytes for a real value and 24 for a complex one, so the caller must have that many
    // readable. The rest stays zero from the initialisation.
    std::memcpy(value.bytes, bytes, complex ? 24 : 12);
    return value;
}

// True for first bytes 0x80 to 0xEF: 0x85 passes, while 0x12 lacks the top bit and 0xF1 is ruled
// out by the second test.
bool complex_mark(uint8_t first) {
    return (first & 0x80) != 0 && (first & 0xF0) != 0xF0;
}

// The alpha variables two to a screen: A..Z, r, θ, Ans.
void alpha_list() {
    constexpr std::array<uint8_t, 29> kCodes = {'A', 'B', 'C', 'D', 'E', 'F', 'G',  'H',  'I', 'J',
                                                'K', 'L', 'M', 'N', 'O', 'P', 'Q',  'R',  'S', 'T',
                                                'U', 'V', 'W', 'X', 'Y', 'Z', 0xCD, 0xCE, 0xC0};
    // 29 variables at two to a screen need 15 screens, numbered 0 to 14. It must follow the length
    // of kCodes.
    constexpr int32_t kLastScreen = 14;
    int32_t screen = 0;
    for (;;) {
        tm_clear_display();
        // Each variable takes three rows: names on rows 0 and 3, values on the two rows below
        // each.
        for (int32_t k = 0; k < 2; ++k) {
            const size_t i = static_cast<size_t>(2 * screen + k);
            // The last screen holds one variable: 2 * 14 + 0 = 28 is the last index, and 29 is
            // past the end.
            if (i >= kCodes.size()) break;
            char name[4] = {static_cast<char>(kCodes[i]), 0};
            // The display texts of these two codes differ from the code itself. The longest, with
            // its terminator, fills all four bytes of name.
            if (kCodes[i] == 0xCE) std::memcpy(name, "\xe5\x47", 3);
            if (kCodes[i] == 0xC0) std::memcpy(name, "ANS", 4);
            tm_print_row(3 * k, name);
            CalcValue value{};
            // When the read fails, the name stands without a value.
            if (item_alpha_get(kCodes[i], value) == 0) {
                CalcValue shown = real_or_complex(value.bytes, complex_mark(value.bytes[0]));
                value_rows(shown, 3 * k + 1);
            }
        }
        KeyCode key = 0;
        if (tm_key(&key) != 0) continue;
        if (tm_leaves(key, true)) return;
        if (key == KEY_CTRL_UP && screen > 0) --screen;
        if (key == KEY_CTRL_DOWN && screen < kLastScreen) ++screen;
    }
}

uint32_t free_bytes() {
    const McsHeader& header = mcs_area().header;
    // The free space is the gap between the used part and the page zone; the comparison keeps the
    // unsigned difference from wrapping when there is no gap.
    return header.page_zone_bottom > header.top_of_used
               ? header.page_zone_bottom - header.top_of_used
               : 0;
}

}  // namespace

// Looks the type up in a table and falls back to "UDEF". Each name has exactly four characters,
// short ones with a leading blank, so five bytes are copied with the terminator and out must hold
// them.
void testmode_item_type_name(uint8_t type, char* out) {
    struct TypeName {
        uint8_t type;
        const char* name;
    };
    static constexpr TypeName kNames[] = {
        {0x81, "REAL"}, {0x82, "CMLX"}, {0x83, "INTG"}, {0x84, "FLOT"}, {0x85, " STR"},
        {0x86, "EXPR"}, {0x89, "FILE"}, {0x8A, "LIST"}, {0x8B, "VECT"}, {0x8C, " MAT"},
        {0x92, "TREE"}, {0xC7, "PRGM"}, {0xC8, "FUNC"}, {0xCD, "PICT"}, {0xCE, " MEM"},
        {0xCF, " EXE"}, {0xD0, "GMEM"}, {0xD1, " G3D"}, {0xD3, "CONT"}, {0xD4, " GEO"},
        {0xD5, " REG"},
    };
    const char* name = "UDEF";
    for (const TypeName& t : kNames) {
        if (t.type == type) name = t.name;
    }
    std::memcpy(out, name, 5);
}

// Walks the folder indexes downwards and takes a folder's size as the distance from its directory
// to that of the next lower index. The rows array must hold TESTMODE_FOLDER_ROWS entries.
int32_t testmode_list_folders(TestListRow* rows) {
    // Unused rows must be zero for row_count to find the end.
    std::memset(rows, 0, sizeof(TestListRow) * TESTMODE_FOLDER_ROWS);
    const McsArea& area = mcs_area();
    int32_t n = 0;
    uint32_t previous_size = 0;
    for (int index = MCS_FOLDER_SYSTEM; index >= MCS_FOLDER_APLWORK && n < TESTMODE_FOLDER_ROWS;
         --index) {
        McsFolderEntry* entry = nullptr;
        if (mcs_folder_by_index(index, &entry) != 0 || entry->key.bytes[0] == 0) continue;
        char name[9] = {};
        key_name(entry->key, name);
        if (std::strncmp(name, kLocalPrefix, std::strlen(kLocalPrefix)) == 0) continue;
        McsFolderEntry* next = nullptr;
        // The last folder has no lower neighbour, so its range ends at the top of the used memory.
        const uint32_t end = index == MCS_FOLDER_APLWORK
                                 ? area.header.top_of_used
                                 : (mcs_folder_by_index(index - 1, &next) == 0 ? next->dir_pos : 0);
        uint32_t size = previous_size;
        // The difference counts only if both positions are multiples of 4 and in order: 1000 and
        // 1600 give 600. Otherwise the row repeats the size of the folder listed before it, or 0
        // for the first.
        if (entry->dir_pos % 4 == 0 && end % 4 == 0 && end >= entry->dir_pos) {
            size = end - entry->dir_pos;
        }
        previous_size = size;
        TestListRow& row = rows[n++];
        row_clear(row);
        row_put(row, 0, name);
        row_number(row, 14, size);
        row_number(row, 20, entry->count);
        // The result is the last row's index, not a count, and an empty list also gives 0; the
        // menu therefore counts the rows itself.
        if (index == MCS_FOLDER_APLWORK) return n - 1;
    }
    return n > 0 ? n - 1 : 0;
}

int testmode_folder_items(const char* folder, TestListRow* rows) {
    // The caller's array needs one row more than TESTMODE_ITEM_ROWS, and that extra row stays
    // zero.
    std::memset(rows, 0, sizeof(TestListRow) * (TESTMODE_ITEM_ROWS + 1));
    McsFolderEntry* entry = nullptr;
    int index = 0;
    if (mcs_folder_find(folder, &entry, &index) != 0 || entry->count > kMaxItems) {
        (void)err_box(kErrorMemory, 1);
        return kErrorMemory;
    }
    for (uint32_t i = 0; i < entry->count && i < TESTMODE_ITEM_ROWS; ++i) {
        // A damaged folder table can place its directory outside main memory.
        const uint8_t* at = mcs_at(mcs_dir_entry_pos(entry, i));
        // Both the first and the last byte of the entry must lie in main memory before it is
        // copied.
        if (at == nullptr ||
            mcs_at(mcs_dir_entry_pos(entry, i) + sizeof(McsDirEntry) - 1) == nullptr) {
            (void)err_box(kErrorMemory, 1);
            return kErrorMemory;
        }
        McsDirEntry item{};
        std::memcpy(&item, at, sizeof item);
        TestListRow& row = rows[i];
        row_clear(row);
        char name[9] = {};
        key_name(item.key, name);
        row_put(row, 0, name);
        char type[5] = {};
        testmode_item_type_name(item.type, type);
        row_put(row, 11, type);
        // The size shown includes the item's directory entry as well as its data.
        row_number(row, 20, item.size + kDirEntryBytes);
    }
    return 0;
}

void testmode_hex_dump_view(uint32_t start, uint32_t length) {
    dump_view(main_memory(), start, length);
}

void testmode_mcs_free_size() {
    const bool saved = popup_push(POPUP_X1, 9, POPUP_X2, 153) != 0;
    // If the popup could not be opened, the text is still printed, but without a frame.
    if (saved) popup_frame_draw(POPUP_X1, 9, POPUP_X2, 153);
    tm_print_at(1, 1, "MCS Free Size");
    char number[12] = {};
    testmode_format_int(number, static_cast<int32_t>(free_bytes()));
    const int32_t n = static_cast<int32_t>(std::strlen(number));
    // Right-aligned to end in column 10: five digits start at 11 - 5 = 6.
    tm_print_at(11 - n, 2, number);
    tm_print_at(4, 5, "Press:[EXIT]");
    testmode_wait_exit();
    // Closes only a popup that this call opened.
    if (saved) (void)popup_close();
}

// Real and complex items are shown as numbers, other types as a hex dump of their data.
void testmode_item_details(const char* item, const char* folder) {
    uint32_t size = 0;
    uint8_t type = 0;
    uint32_t data = 0;
    if (mcs_item_find(folder, item, &size, nullptr, &type, &data) != 0) {
        (void)err_box(kErrorMemory, 1);
        return;
    }
    constexpr uint8_t kReal = 0x81;
    constexpr uint8_t kComplex = 0x82;
    if (type == kReal || type == kComplex) {
        // real_or_complex reads at least 12 bytes, so a shorter item is left without a display.
        if (size < 12) return;
        const uint8_t* bytes = mcs_at(data);
        if (bytes == nullptr || mcs_at(data + size - 1) == nullptr) {
            (void)err_box(kErrorMemory, 1);
            return;
        }
        // A complex item shorter than 24 bytes is read as its real part alone.
        CalcValue value = real_or_complex(bytes, type == kComplex && size >= 24);
        char text[96] = {};
        (void)fmt_value_text(value, std::span<char>(text), 0);
        // With no text to show, the screen stays as it was, but the wait for EXIT still follows.
        if (text[0] != 0) {
            tm_clear_display();
            value_rows(value, 0);
        }
        testmode_wait_exit();
        return;
    }
    dump_view(main_memory(), data, size);
}

void testmode_folder_view(const char* folder) {
    TestListRow rows[TESTMODE_ITEM_ROWS + 1];
    if (testmode_folder_items(folder, rows) != 0) return;
    const int32_t count = row_count(rows, TESTMODE_ITEM_ROWS);
    // The lock stays on after this view closes; testmode_variable_manager restores the earlier
    // state at its end.
    if (system_state.shift_state != KEY_STATE_ALPHA_LOCK) {
        (void)status_set_shift_state(KEY_STATE_ALPHA_LOCK);
    }
    ListCursor c;
    for (;;) {
        fkey_draw_bar();
        if (!list_view(rows, count, c, kItemHeading)) return;
        KeyCode key = 0;
        if (tm_key(&key) != 0) continue;
        if (tm_leaves(key, true)) return;
        if (key == KEY_CTRL_EXE) {
            char name[9] = {};
            row_name(rows[c.cursor], name);
            testmode_item_details(name, folder);
        }
        // EXE comes here as well after the details close, and list_move ignores it, so the mark
        // stays on the same item.
        list_move(c, count, key);
    }
}

void testmode_variable_manager_menu() {
    TestListRow rows[TESTMODE_FOLDER_ROWS];
    (void)testmode_list_folders(rows);
    // Rows and count are taken once, before the loop, so folders that change meanwhile do not show
    // until the manager is opened again.
    const int32_t count = row_count(rows, TESTMODE_FOLDER_ROWS);
    ListCursor c;
    for (;;) {
        if (!list_view(rows, count, c, kFolderHeading)) return;
        fkey_draw_bar();
        KeyCode key = 0;
        if (tm_key(&key) != 0) continue;
        // Function-key commands and ordinary control codes arrive in the same variable, so their
        // values must not collide.
        switch (key) {
            case CMD_ALPHA:
                alpha_list();
                break;
            case CMD_FREE:
                testmode_mcs_free_size();
                break;
            case CMD_STATE:
                byte_list(system_state_bytes(), 0, kSystemStateBytes);
                break;
            case CMD_BYTES:
            case CMD_DUMP: {
                const int32_t address = testmode_input_number("Input Global Address", 8, 1);
                // An input of 0 goes back to the list without opening a view.
                if (address == 0) break;
                if (key == CMD_BYTES) {
                    byte_list(main_memory(), static_cast<uint32_t>(address), kUnboundedLength);
                } else {
                    dump_view(main_memory(), static_cast<uint32_t>(address), kUnboundedLength);
                }
                break;
            }
            case CMD_FILES:
                testmode_make_files_menu();
                break;
            case KEY_CTRL_EXE: {
                char name[9] = {};
                row_name(rows[c.cursor], name);
                testmode_folder_view(name);
                break;
            }
            default:
                if (tm_leaves(key, true)) return;
                list_move(c, count, key);
                break;
        }
    }
}

void testmode_variable_manager() {
    const KeyMask saved_mask = key_mask;
    key_mask = kKeyMask;
    TextPrintState print{};
    text_state_save_full(&print);
    text_cursor_hide();
    const uint8_t shift = system_state.shift_state;
    bool all_zero = true;
    for (int i = 0; i < FKEY_STACK_SLOTS; ++i) all_zero = all_zero && fkey_menu_stack.menus[i] == 0;
    if (all_zero) fkey_reset_menus();
    const FkeyMenusKept menus_kept(0, 1, FkeyKept::app_menus);
    fkey_register_menu(0, &kEmptyMenu);
    fkey_register_menu(1, &kCommandMenu);
    fkey_open_level(1);
    if (stack_room() > kStackNeeded) {
        testmode_variable_manager_menu();
    } else {
        (void)err_box(kErrorMemory, 1);
    }
    (void)status_set_shift_state(shift);
    key_mask = saved_mask;
    text_state_restore(&print);
    fkey_close_level();
}
