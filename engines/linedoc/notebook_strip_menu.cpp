// The strip menu popup.
#include "engines/linedoc/notebook_strip_menu.h"

#include <cstring>

#include "engines/linedoc/linedoc_host.h"
#include "storage/notebook/nbpack.h"

#include "base/display.h"
#include "base/system_state.h"
#include "sysui/key_wait.h"
#include "sysui/message_screen.h"
#include "sysui/messages.h"
#include "sysui/popup.h"
#include "sysui/popup_state.h"
#include "sysui/status_bar.h"
#include "sysui/text.h"

namespace {

// Lets the user pick a strip kind from a scrolling five-row popup and connects strip lines to the
// code that runs them. The kinds come from a table of callbacks supplied by the host; missing
// callbacks are tested for, so a document without strips shows an empty menu. A stored strip line
// is turned back into a kind from its record bytes, and that kind is what the icon and start
// callbacks receive.
constexpr int32_t kRows = 5;
constexpr int32_t kMarkColumn = 17;
constexpr uint16_t kArrowUp = 0xE692;
constexpr uint16_t kArrowDown = 0xE693;
constexpr int32_t kFieldLeft = 36;
constexpr int32_t kFieldRight = 341;

// The open document's strip kinds; an empty source outside a notebook document.
const NotebookStripSource& document_strips() {
    // Callers get a reference in every case and need to test only the single callbacks.
    static const NotebookStripSource none{};
    const NotebookStripSource* strips = linedoc_host().strips;
    return strips != nullptr ? *strips : none;
}

// Mark 0 still prints a blank, with the two colours swapped on the highlighted row, so that the
// mark cell matches its row.
void draw_mark(int32_t line, uint16_t mark, bool highlighted) {
    const uint8_t text[3] = {static_cast<uint8_t>(mark >> 8), static_cast<uint8_t>(mark), 0};
    const uint8_t blank[2] = {' ', 0};
    if (mark == 0) {
        (void)popup_print_text(kRows, blank, kMarkColumn, line, 0, highlighted ? 7 : 0,
                               highlighted ? 0 : 7);
        return;
    }
    (void)popup_print_text(kRows, text, kMarkColumn, line, 0,
                           highlighted ? COLOR_GREEN : COLOR_MAGENTA,
                           highlighted ? COLOR_BLACK : COLOR_WHITE);
}

// Redraws the whole list: top is the index of the first kind shown, row the highlighted line
// counted from 0, n the number of kinds. A kind the source cannot deliver leaves its line blank.
void draw(const NotebookStripSource& source, int32_t top, int32_t row, int32_t n) {
    disp_fill_content_clipped(35, 41 - 24, 349, 169 - 24, COLOR_WHITE);
    for (int32_t r = 0; r < kRows && top + r < n; ++r) {
        LinedocStripKind kind{};
        if (source.entry == nullptr || source.entry(top + r, &kind) == 0) continue;
        const int32_t line = r + 1;
        (void)popup_print_msg(kind.name_message, kRows, 1, line);
        const bool on = r == row;
        if (on) {
            const int32_t y = popup_text_y(kRows, line);
            const DispArea band{kFieldLeft, y, kFieldRight, y + 23};
            // The name is printed before the inversion and the mark after it, because the mark
            // brings its own highlight colours.
            disp_invert_rect(&band);
        }
        uint16_t mark = 0;
        // With 8 kinds and top 2, both arrows show; at top 3 the last kind is visible and the down
        // arrow goes. With 5 kinds or fewer neither appears.
        if (r == 0 && top > 0) mark = kArrowUp;
        if (r == kRows - 1 && top < n - kRows) mark = kArrowDown;
        draw_mark(line, mark, on);
    }
}

}  // namespace

int notebook_strip_kind_count() {
    const NotebookStripSource& source = document_strips();
    return source.count != nullptr ? source.count() : 0;
}

int notebook_strip_menu(LinedocStripKind* out) {
    return notebook_strip_menu_of(linedoc_host().strips, out);
}

// The chosen index is top + row. Answers 1 when EXE delivered a kind into out, and 0 on EXIT, QUIT
// or a failed delivery; with no kinds EXE is ignored.
int notebook_strip_menu_of(const NotebookStripSource* strips, LinedocStripKind* out) {
    static const NotebookStripSource none{};
    const NotebookStripSource& source = strips != nullptr ? *strips : none;
    if (system_state.shift_state != 0) (void)status_set_shift_state(0);
    const int32_t n = source.count != nullptr ? source.count() : 0;
    PopupEntry entry{};
    const int opened = popup_open_saving_state(&entry.print, kRows, &entry.cursor);
    text_cursor_hide();
    int32_t top = 0;
    int32_t row = 0;
    int result = 0;
    for (;;) {
        draw(source, top, row, n);
        KeyCode code = 0;
        if (key_wait(&code) != 0) continue;
        if (code == KEY_CTRL_EXIT || code == KEY_CTRL_QUIT) break;
        if (code == KEY_CTRL_EXE && n > 0) {
            result = source.entry(top + row, out) != 0 ? 1 : 0;
            break;
        }
        const int32_t visible = n < kRows ? n : kRows;
        if (code == KEY_CTRL_UP) {
            if (row > 0) {
                --row;
            } else if (top > 0) {
                --top;
            } else {
                // From the first kind to the last one in the bottom row.
                row = visible - 1;
                // With 8 kinds this gives row 4 and top 3, index 7; with 3 kinds row 2 and top 0.
                top = n - visible;
            }
        } else if (code == KEY_CTRL_DOWN) {
            // The highlight moves down first, then the list scrolls under it, and after the last
            // kind both return to the start.
            if (row < visible - 1) {
                ++row;
            } else if (top < n - kRows) {
                ++top;
            } else {
                row = 0;
                top = 0;
            }
        }
    }
    if (opened != 0) (void)popup_close();
    restore_print_and_cursor(&entry);
    return result;
}

const uint8_t* notebook_strip_icon(const uint8_t* record) {
    const NotebookStripSource& source = document_strips();
    if (record == nullptr || source.icon == nullptr) return nullptr;
    LinedocStripKind kind{};
    // Folder in bytes 0 to 7, index at 12, sub-index at 14; notebook_strip_open reads the same
    // layout, so the two must change together. Copying avoids any alignment demand on the record.
    std::memcpy(kind.folder, record, 8);
    std::memcpy(&kind.index, record + 12, 2);
    std::memcpy(&kind.sub_index, record + 14, 2);
    return source.icon(&kind);
}

int notebook_strip_open(int32_t n) {
    const uint8_t* record = linedoc_line_record(n);
    if (record == nullptr || line_type_byte(linedoc_line_type(n)) != LINE_STRIP) return -1;
    LinedocStripKind kind{};
    std::memcpy(kind.folder, record, 8);
    std::memcpy(&kind.index, record + 12, 2);
    std::memcpy(&kind.sub_index, record + 14, 2);
    const NotebookStripSource& source = document_strips();
    if (source.start == nullptr) return -1;
    // The modified flag and the strip's line number are set before the start callback runs, so it
    // can already find them in linedoc_state.
    linedoc_state.modified = 1;
    linedoc_state.strip_line = n;
    return source.start(&kind);
}

void notebook_strip_reset() {
    const NotebookStripSource& source = document_strips();
    if (source.reset != nullptr) source.reset();
}

// Answers 0 when there is a memo and -1 when there is none; a file that cannot be loaded gives an
// error code, with a separate one for a file that is not a notebook.
int notebook_has_memo(const FlsChar* path) {
    const int loaded = nbpack_restore(path, NBPACK_MODE_FILE, 0);
    if (loaded != NBPACK_OK) return loaded == NBPACK_NOT_NOTEBOOK ? CALC_ERR_DATA : CALC_ERR_SYSTEM;
    // Takes no path: the question concerns what the restore above loaded, so the order matters.
    return notebook_any_memo() != 0 ? 0 : -1;
}
