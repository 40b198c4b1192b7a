// The Solver mode's bounds item and the variable list of its equation.
#include <cstring>

#include "apps/equation/equa_app.h"
#include "apps/equation/equa_solver.h"
#include "eval/token_cursor.h"
#include "number/number_utils.h"
#include "storage/alpha.h"
#include "storage/mcs_folders.h"
#include "storage/mcs_items.h"
#include "value/alpha_read.h"

namespace {

constexpr uint8_t kXToken = 0x90;
constexpr uint8_t kEquals = 0x3D;

// This is the exact content of the stored item: it is read and written as raw bytes, so the member
// order and the 24-byte size are the storage format.
struct Bounds {
    BcdNumber lower;
    BcdNumber upper;
};
static_assert(sizeof(Bounds) == 24);

// The one-byte tokens that an equation may hold besides variables, digits and brackets.
bool plain_token(uint8_t c) {
    static constexpr uint8_t kAllowed[] = {
        0x81, 0x82, 0x83, 0x85, 0x86, 0x87, 0x89, 0x8B, 0x8D, 0x91, 0x92, 0x93, 0x95, 0x96,
        0x97, 0x99, 0x9B, 0xA1, 0xA2, 0xA3, 0xA5, 0xA6, 0xA8, 0xA9, 0xB1, 0xB2, 0xB3, 0xB5,
        0xB6, 0xB8, 0xB9, 0xBB, 0xD0, 0xD8, 0xDE, 0xF8, 0xFA, 0xFB, 0xFC, 0xFD, 0xFE};
    // Digits, punctuation and the two control ranges are tested directly; other codes fall through
    // to the table search. Letters and "=" are absent because the variable list handles them
    // before it asks here.
    if ((c >= '0' && c <= '9') || c == '.' || c == ',' || c == '(' || c == ')' || c == '{' ||
        c == '}' || c == 0x0F || (c >= 0x1A && c <= 0x1F)) {
        return true;
    }
    for (uint8_t a : kAllowed) {
        if (a == c) return true;
    }
    return false;
}

bool two_byte_allowed(uint8_t lead, uint8_t second) {
    if (lead == 0x7F) {
        return second == 0x26 || second == 0x51 || second == 0x57 || second == 0x5F ||
               (second >= 0x6A && second <= 0x6F) || second == 0x85;
    }
    if (lead == 0xF9) {
        return (second >= 0x80 && second <= 0x97) || (second >= 0xA0 && second <= 0xB4) ||
               second == 0xBD;
    }
    // The unit test takes a pointer to the token, so the two bytes are put together again here.
    if (lead == 0xE7) {
        const uint8_t token[2] = {lead, second};
        return tok_is_unit(token) != 0;  // a unit conversion
    }
    return false;
}

// Lead bytes 0xE5, 0xE6 and 0xF7 are recognised here but have no case in two_byte_allowed, so a
// token starting with one ends in a syntax error.
bool is_lead(uint8_t c) {
    return c == 0x7F || c == 0xE5 || c == 0xE6 || c == 0xE7 || c == 0xF7 || c == 0xF9;
}

}  // namespace

uint16_t equa_solver_bounds_read(BcdNumber& lower, BcdNumber& upper) {
    Bounds b{};
    uint32_t size = 0;
    // The size is checked before the read, so an item of another length never fills the struct.
    // The outputs are assigned only on success; a return of 4 leaves them as they were.
    if (mcs_find_in_folder(EQUA_FOLDER, EQUA_SOLVER_BOUNDS, size) == MCS_OK && size == sizeof b &&
        mcs_read_current(0, sizeof b, &b) == MCS_OK) {
        lower = b.lower;
        upper = b.upper;
        return 0;
    }
    b.lower = number_stored_from_text("-9E99");
    b.upper = number_stored_from_text("9E99");
    // A damaged item of another size is replaced.
    (void)mcs_delete_in_folder(EQUA_FOLDER, EQUA_SOLVER_BOUNDS);
    (void)mcs_folder_create(EQUA_FOLDER, nullptr);  // the create below reports any failure
    if (!mcs_write_ok(mcs_create_in_folder(EQUA_FOLDER, EQUA_SOLVER_BOUNDS, sizeof b, &b))) {
        return CALC_ERR_MEMORY;
    }
    lower = b.lower;
    upper = b.upper;
    return 0;
}

uint16_t equa_solver_bounds_write(const BcdNumber& value, int index) {
    if (number_is_error(value)) return value.bytes[1];
    Bounds b{};
    // Reading both bounds first keeps the one not being changed, and also creates the item when it
    // is missing, before the write below.
    if (equa_solver_bounds_read(b.lower, b.upper) != 0) return CALC_ERR_MEMORY;
    (index == 0 ? b.lower : b.upper) = value;
    if (!mcs_write_ok(mcs_write_in_folder(sizeof b, EQUA_FOLDER, EQUA_SOLVER_BOUNDS, &b, 0))) {
        return CALC_ERR_MEMORY;
    }
    return 0;
}

uint16_t equa_solver_var_list(uint8_t* list, int& count, const uint8_t* text) {
    count = 0;
    int equals = 0;
    // Comparison uses one key for both forms of X, but the list keeps the form met first: X, 0x90,
    // A gives X, A, while 0x90, X gives just 0x90.
    const auto add = [&](uint8_t v) {
        const uint8_t key = v == 'X' ? kXToken : v;
        for (int i = 0; i < count; ++i) {
            const uint8_t have = list[i] == 'X' ? kXToken : list[i];
            if (have == key) return;
        }
        // Two places stay free for 'l' and 'u'. At most 28 distinct variables can occur (26
        // letters, 0xCD and 0xCE), so with those two the list reaches 30 of 40.
        if (count < EQUA_SOLVER_LIST_SIZE - 2) list[count++] = v;
    };
    for (size_t i = 0; i < 256 && text[i] != 0;) {
        const uint8_t c = text[i];
        if (is_lead(c)) {
            const uint8_t second = text[i + 1];
            if (second == 0 || !two_byte_allowed(c, second)) return CALC_ERR_SYNTAX;
            // Both bytes are skipped so that the second is not taken for a variable: in 0x7F 0x51
            // the 0x51 would otherwise add Q.
            i += 2;
            continue;
        }
        if ((c >= 'A' && c <= 'Z') || c == kXToken || c == 0xCD || c == 0xCE) {
            add(c);
        } else if (c == kEquals) {
            // An equation without "=" is accepted too.
            if (++equals > 1) return CALC_ERR_SYNTAX;
        } else if (!plain_token(c)) {
            return CALC_ERR_SYNTAX;
        }
        ++i;
    }
    if (count == 0) return CALC_ERR_NO_VARIABLE;
    list[count++] = EQUA_SOLVER_LOWER;
    list[count++] = EQUA_SOLVER_UPPER;
    return 0;
}

void equa_solver_refresh_vars(const uint8_t* list, int count) {
    for (int i = 0; i < count; ++i) {
        const uint8_t v = list[i];
        if (v == EQUA_SOLVER_LOWER || v == EQUA_SOLVER_UPPER) continue;
        CalcValue value{};
        // A variable that cannot be read is left unchanged and the loop goes on.
        if (item_alpha_get(v, value) != 0) continue;
        (void)item_alpha_set(value, v == kXToken ? 'X' : v);
    }
}
