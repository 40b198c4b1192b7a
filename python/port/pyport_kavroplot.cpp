// The drawing functions and their argument conversions.
#include "python/port/pyport_kavroplot.h"

#include <algorithm>
#include <cstring>

#include "base/display.h"
#include "base/host.h"
#include "python/core/engine/pyvm_istr.h"
#include "python/core/engine/pyvm_runtime.h"
#include "python/core/objects/pyvm_dict.h"
#include "python/core/objects/pyvm_exception.h"
#include "python/core/objects/pyvm_fun.h"
#include "python/core/objects/pyvm_module.h"
#include "python/core/objects/pyvm_str.h"
#include "python/core/objects/pyvm_tuple.h"
#include "python/core/objects/pyvm_types.h"
#include "sysui/text.h"

// Lets scripts draw pixels and text into display memory and asks for the LCD update when
// show_screen runs. The functions take interpreter objects, convert them through small helpers
// that raise Python exceptions, and flag the rows they touch in pyport_dirty_rows, which
// show_screen turns into update requests and clears. Rows here count from the top of the drawing
// area, so the pixel functions add DISP_STATUS_ROWS to reach display memory. The installer wraps
// the functions in a table and module that outlive a single interpreter run.
uint8_t pyport_dirty_rows[PYPORT_DRAW_HEIGHT] = {};
bool pyport_drawn_by_script = false;

uint16_t pyport_rgb565(int32_t red, int32_t green, int32_t blue) {
    // Clamping comes before the shifts, as a negative or large value would spill into the
    // neighbouring colour's bits. (255, 166, 0) becomes 31, 41 and 0, packed as 0xFD20.
    const auto clamp = [](int32_t v) { return static_cast<uint32_t>(std::clamp(v, 0, 255)); };
    return static_cast<uint16_t>((clamp(red) >> 3) << 11 | (clamp(green) >> 2) << 5 |
                                 (clamp(blue) >> 3));
}

namespace {

constexpr uint32_t kMaxText = 100;

bool inside(int32_t x, int32_t y) {
    return x >= 0 && x < PYPORT_DRAW_WIDTH && y >= 0 && y < PYPORT_DRAW_HEIGHT;
}

void mark_rows(int32_t first, int32_t count) {
    // Rows outside the area are skipped, so callers may pass an unclipped height: first 180 with
    // count 24 flags rows 180 to 191.
    for (int32_t y = first; y < first + count && y < PYPORT_DRAW_HEIGHT; ++y) {
        if (y >= 0) pyport_dirty_rows[y] = 1;
    }
}

uint16_t colour_of(PyVmObj colour) {
    uint32_t n = 0;
    PyVmObj* items = nullptr;
    if (!pyvm_get_array(colour, &n, &items)) {
        pyvm_raise_fmt(pyvm_exc.TypeError, "object '%s' is not a tuple or list",
                       pyvm_type_name_str(colour));
    }
    // Exactly three items must be present before they are read below. Values outside 0..255 are no
    // error; pyport_rgb565 clamps them.
    if (n != 3) pyvm_raise_msg(pyvm_exc.TypeError, nullptr);
    return pyport_rgb565(pyvm_get_int(items[0]), pyvm_get_int(items[1]), pyvm_get_int(items[2]));
}

const uint8_t* text_of(PyVmObj o, uint32_t* len) {
    if (!pyvm_is_str(o)) {
        pyvm_raise_fmt(pyvm_exc.TypeError, "can't convert '%q' object to %q implicitly",
                       pyvm_type_name(o), static_cast<uint32_t>(PYQ_str));
    }
    return pyvm_str_get_data(o, len);
}

PyVmObj k_clear_screen() {
    disp_fill_content(COLOR_WHITE);
    mark_rows(0, PYPORT_DRAW_HEIGHT);
    return pyvm_none;
}

PyVmObj k_set_pixel(uint32_t n_args, const PyVmObj* args) {
    const int32_t x = pyvm_get_int(args[0]);
    const int32_t y = pyvm_get_int(args[1]);
    // A pixel outside is ignored without an error, and its colour is not even looked at. The
    // pyplot source relies on this: its axis line runs to x 384, one past the last column.
    if (!inside(x, y)) return pyvm_none;
    const uint16_t colour = n_args > 2 ? colour_of(args[2]) : 0x0000;
    disp_vram_put_raw(x, y + DISP_STATUS_ROWS, colour);
    // The display's own record counts rows from the top of the screen, the flags below from the
    // top of the area; both must learn of the change.
    disp_dirty_add(x, y + DISP_STATUS_ROWS, 1, 1);
    pyport_dirty_rows[y] = 1;
    return pyvm_none;
}

PyVmObj k_get_pixel(PyVmObj x_obj, PyVmObj y_obj) {
    const int32_t x = pyvm_get_int(x_obj);
    const int32_t y = pyvm_get_int(y_obj);
    if (!inside(x, y)) return pyvm_none;
    const uint16_t p = disp_vram_get(x, y + DISP_STATUS_ROWS);
    int32_t rgb[3] = {255, 255, 255};
    // White is given back as exactly 255 each, where the shifts would make it 248, 252, 248. Other
    // colours lose their low bits: (255, 166, 0) reads back as (248, 164, 0).
    if (p != 0xFFFF)
        rgb[0] = (p >> 11) << 3, rgb[1] = ((p >> 5) & 0x3F) << 2, rgb[2] = (p & 0x1F) << 3;
    const PyVmObj items[3] = {pyvm_small(rgb[0]), pyvm_small(rgb[1]), pyvm_small(rgb[2])};
    return pyvm_tuple_new(3, items);
}

PyVmObj k_show_screen() {
    mark_rows(0, PYPORT_DRAW_HEIGHT);
    for (int32_t y = 0; y < PYPORT_DRAW_HEIGHT;) {
        if (pyport_dirty_rows[y] == 0) {
            ++y;
            continue;
        }
        int32_t last = y;
        while (last + 1 < PYPORT_DRAW_HEIGHT && pyport_dirty_rows[last + 1] != 0) ++last;
        // The run from y to last is cleared as a whole and goes out as one request, in which last
        // is the final row itself, not one past it.
        std::memset(pyport_dirty_rows + y, 0, static_cast<size_t>(last - y + 1));
        lcd_request_rows_update(y + DISP_STATUS_ROWS, last + DISP_STATUS_ROWS);
        y = last + 1;
    }
    pyport_drawn_by_script = true;
    return pyvm_none;
}

PyVmObj k_draw_string(uint32_t n_args, const PyVmObj* args) {
    uint32_t len = 0;
    const uint8_t* data = text_of(args[2], &len);
    uint32_t size_id = PYQ_medium;
    if (n_args > 4) {
        uint32_t size_len = 0;
        const uint8_t* size = text_of(args[4], &size_len);
        size_id = pyvm_istr_find(size_len, size);
    }
    const int32_t x = pyvm_get_int(args[0]);
    const int32_t y = pyvm_get_int(args[1]);
    // Cut to 100 bytes so that the buffer of 101 keeps a closing zero.
    len = std::min(len, kMaxText);
    // Nothing to draw: the size is not looked at.
    if (static_cast<uint32_t>(x) >= PYPORT_DRAW_WIDTH ||
        static_cast<uint32_t>(y) >= PYPORT_DRAW_HEIGHT || len == 0) {
        return pyvm_none;
    }
    const uint16_t colour = n_args > 3 ? colour_of(args[3]) : 0x0000;
    uint8_t text[kMaxText + 1] = {};
    for (uint32_t i = 0; i < len; ++i) {
        // Replacement is byte by byte, so a character stored in two bytes shows as two spaces.
        text[i] = data[i] < 32 || data[i] >= 127 ? ' ' : data[i];
    }
    // The drawing calls for small and medium text take pointers, so they get copies; y must still
    // hold the first row for mark_rows.
    int32_t px = x;
    int32_t py = y;
    int32_t rows = 0;
    if (size_id == PYQ_small) {
        (void)text_draw_minimini(&py, &px, text, TEXT_TRANSPARENT, -1, colour, 0xFFFF, 1, nullptr);
        rows = 10;
    } else if (size_id == PYQ_medium) {
        (void)text_draw_mini(&px, &py, text, TEXT_TRANSPARENT, -1, colour, 0xFFFF, 1, nullptr);
        rows = 18;
    } else if (size_id == PYQ_large) {
        (void)text_draw(px, py, text, TEXT_TRANSPARENT, DISP_WIDTH, colour, 0xFFFF, 1);
        rows = 24;
    } else {
        pyvm_raise_msg(pyvm_exc.ValueError, nullptr);
    }
    // Text near the bottom is cut at the area's last row; nothing is marked past it.
    mark_rows(y, rows);
    return pyvm_none;
}

template <class F>
PyVmAnyFn any(F fn) {
    // The cast drops the function's type, so the argument count given beside it in the table must
    // match its real parameters; the compiler no longer checks that.
    return reinterpret_cast<PyVmAnyFn>(fn);
}

PyVmObj globals_table() {
    static PyVmObj table = PYVM_NULL;
    if (table != PYVM_NULL) return table;
    const PyVmMapElem entries[] = {
        {pyvm_istr_word(PYQ___name__), pyvm_istr_word(PYQ_kavroplot)},
        {pyvm_istr_word(PYQ_clear_screen), pyvm_builtin_fixed_static(0, any(k_clear_screen))},
        {pyvm_istr_word(PYQ_set_pixel),
         pyvm_builtin_var_static(pyvm_sig(2, 3, false), any(k_set_pixel))},
        {pyvm_istr_word(PYQ_get_pixel), pyvm_builtin_fixed_static(2, any(k_get_pixel))},
        {pyvm_istr_word(PYQ_show_screen), pyvm_builtin_fixed_static(0, any(k_show_screen))},
        {pyvm_istr_word(PYQ_draw_string),
         pyvm_builtin_var_static(pyvm_sig(3, 5, false), any(k_draw_string))},
    };
    // The count covers __name__ and the five functions and must change with the entries.
    table = pyvm_static_locals(entries, 6);
    return table;
}

}  // namespace

void pyport_kavroplot_module_install() {
    // A built-in module as math is: its fixed table of __name__ and the five functions.
    static PyVmObj module = PYVM_NULL;
    if (module == PYVM_NULL) module = pyvm_module_static(PYQ_kavroplot, globals_table());
    pyvm_module_add_builtin(module);
}
