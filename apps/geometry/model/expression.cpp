/*
 * Cuts a typed formula into cells, links its references to objects of the document and computes
 * the shown text from them. parse() fills the idle one of two cell lists, resolve_cell() checks
 * and links each reference, and eval_text() joins the cells through append_eval(), which descends
 * into nested expressions; update_value() takes the same evaluation path to refresh value_text.
 * The member index picks the list in force, so a refused formula is undone by putting index back.
 * Cells and reference boxes are heap blocks owned by their list; the objects the boxes point to
 * are not.
 */
#include "apps/geometry/model/expression.h"

#include <cstring>

#include "apps/geometry/kernel/geo_num.h"
#include "base/calc_string.h"
#include "base/system_state.h"
#include "eval/eval_hooks.h"
#include "eval/value_text.h"
#include "number/calc_value.h"
#include "value/value.h"
#include "value/value_convert.h"

namespace {

// A measurement whose value is a pair of coordinates.
bool geo_measurement_gives_pair(gmeasurement* m) {
    // A measurement without a selection counts as a single value, so callers may use m->selection
    // once this has answered true.
    return m->selection != nullptr && m->selection->is_pair_value();
}

void copy_text(char* out, size_t size, const char* text) {
    if (size == 0) return;
    std::strncpy(out, text, size - 1);
    // strncpy writes no terminator when the text fills the space, so the last byte is set by hand.
    out[size - 1] = 0;
}

// Appends within the buffer's size; false when it did not fit whole.
bool append(char* buffer, size_t size, size_t& length, const char* text) {
    const size_t n = std::strlen(text);
    // The 1 is for the terminator: with size 8 and length 5, "ab" fits exactly (5+2+1) and "abc"
    // is refused. On refusal neither the buffer nor length changes, so the text built so far stays
    // valid.
    if (length + n + 1 > size) return false;
    std::memcpy(buffer + length, text, n + 1);
    length += n;
    return true;
}

}  // namespace

// --- Texts
// -------------------------------------------------------------------------------------------

bool geo_cell_has_axis(const char* cell) {
    // Looks at the last byte alone, so plain text ending in X or Y answers true as well; callers
    // that mean a reference test for the '@' themselves.
    const size_t n = std::strlen(cell);
    return n > 0 && (cell[n - 1] == 'X' || cell[n - 1] == 'Y');
}

// "@12X" gives "12", and so does "@12". A longer name is cut to size - 1 bytes, so size must be at
// least 1.
void geo_cell_ref_name(const char* cell, char* name, size_t size) {
    const char* start = cell[0] == '@' ? cell + 1 : cell;
    size_t n = std::strlen(start);
    if (geo_cell_has_axis(cell) && n > 0) --n;
    if (n >= size) n = size - 1;
    std::memcpy(name, start, n);
    name[n] = 0;
}

// --- gexpression
// ------------------------------------------------------------------------------------

gexpression::SubExpCell* gexpression::new_cell() {
    // Cells come from heap_alloc, which runs no constructor: both fields have to be set before the
    // cell is handed out.
    auto* cell = static_cast<SubExpCell*>(heap_alloc(sizeof(SubExpCell)));
    if (cell == nullptr) return nullptr;
    cell->text[0] = 0;
    cell->reference = nullptr;
    return cell;
}

// Frees each box and cell but not the object the box points to, which belongs to the document. The
// list can be filled again afterwards, as parse() and copy_cells() do.
void gexpression::free_cells(SubExpList& list) {
    for (ZRList::Cell* c = list.first_cell(); c != nullptr; c = list.next_cell(c)) {
        SubExpCell* cell = list.cell(c);
        heap_free(cell->reference);
        heap_free(cell);
    }
    list.destruct();
}

// The destination is emptied first, so it must not be the source itself. Each copied cell gets its
// own box pointing to the same object; sharing a box would make free_cells() release it twice. On
// false the destination keeps the cells copied so far.
bool gexpression::copy_cells(SubExpList& destination, const SubExpList& source) {
    free_cells(destination);
    for (ZRList::Cell* c = source.first_cell(); c != nullptr; c = source.next_cell(c)) {
        const SubExpCell* from = source.cell(c);
        SubExpCell* cell = new_cell();
        if (cell == nullptr) return false;
        std::memcpy(cell->text, from->text, sizeof cell->text);
        if (from->reference != nullptr) {
            cell->reference = static_cast<gobject**>(heap_alloc(sizeof(gobject*)));
            if (cell->reference == nullptr) {
                heap_free(cell);
                return false;
            }
            *cell->reference = *from->reference;
        }
        const int32_t before = destination.count();
        destination.append(cell);
        // append() is judged by the count: if it did not grow, the list never took the cell, and
        // cell and box must be freed here.
        if (destination.count() == before) {
            heap_free(cell->reference);
            heap_free(cell);
            return false;
        }
    }
    return true;
}

gexpression::~gexpression() {
    free_cells(lists[0]);
    free_cells(lists[1]);
    free_cells(saved_list);
}

// Another kind of object is ignored altogether. The formula goes into the list in force here,
// whichever of the two lists the other expression is using.
void gexpression::copy_geometry(gobject* other) {
    auto* from = dynamic_cast<gexpression*>(other);
    if (from == nullptr) return;
    gannotation::copy_geometry(other);
    (void)copy_cells(current_list(), from->current_list());
}

void gexpression::save_geometry() {
    (void)copy_cells(saved_list, current_list());
    gannotation::save_geometry();
}

// A three-way exchange by deep copies through a temporary list, so that no two lists ever own the
// same box.
void gexpression::swap_geometry() {
    SubExpList swap;
    (void)copy_cells(swap, saved_list);
    (void)copy_cells(saved_list, current_list());
    (void)copy_cells(current_list(), swap);
    // Gives back the cells and boxes that were made just for the exchange.
    free_cells(swap);
    gannotation::swap_geometry();
}

// One marked reference is enough. Only direct references are examined, so a mark passes through a
// nested expression only if that one has been marked before this call.
void gexpression::mark_from_parents() {
    if ((flags & GEO_FLAG_MARK) != 0) return;
    const SubExpList& list = current_list();
    for (ZRList::Cell* c = list.first_cell(); c != nullptr; c = list.next_cell(c)) {
        const SubExpCell* cell = list.cell(c);
        if (cell->reference != nullptr && *cell->reference != nullptr &&
            ((*cell->reference)->flags & GEO_FLAG_MARK) != 0) {
            flags |= GEO_FLAG_MARK;
            return;
        }
    }
}

void gexpression::source_text(char* buffer, size_t size) const {
    size_t length = 0;
    if (size > 0) buffer[0] = 0;
    const SubExpList& list = current_list();
    for (ZRList::Cell* c = list.first_cell(); c != nullptr; c = list.next_cell(c)) {
        // Stops at the first cell that does not fit, so the buffer holds whole cells only and
        // never half a reference.
        if (!append(buffer, size, length, list.cell(c)->text)) return;
    }
}

// An object named 12 gives "@12", the form that parse() reads back. If the name does not fit, the
// "@" stands alone.
void gexpression::reference_text(const gobject* object, char* buffer, size_t size) {
    size_t length = 0;
    if (size > 0) buffer[0] = 0;
    if (append(buffer, size, length, "@")) append(buffer, size, length, object->name);
}

// A referenced measurement supplies its own edit text; every other cell, nested expressions
// included, contributes the text as typed. The buffer needs room for at least the terminator.
bool gexpression::edit_text(char* buffer, size_t limit) {
    buffer[0] = 0;
    const SubExpList& list = current_list();
    for (ZRList::Cell* c = list.first_cell(); c != nullptr; c = list.next_cell(c)) {
        const SubExpCell* cell = list.cell(c);
        auto* m =
            cell->reference != nullptr ? dynamic_cast<gmeasurement*>(*cell->reference) : nullptr;
        bool fits = true;
        if (m != nullptr) {
            char piece[GEO_VALUE_TEXT_SIZE] = {};
            // The zeroed array and the length of one less keep a terminator behind the piece even
            // when all 255 bytes are used.
            if (m->edit_text(piece, sizeof piece - 1)) {
                fits = geo_text_append_limited(limit, buffer, piece);
            } else {
                fits = geo_text_append_limited(limit, buffer, cell->text);
            }
        } else {
            fits = geo_text_append_limited(limit, buffer, cell->text);
        }
        if (!fits) return false;
    }
    return true;
}

// Compares names, not addresses, and begins with this object itself. If expression 2 reads @1,
// asking 2 about "1" finds no match at depth 0 but one at depth 1, which is how resolve_cell()
// refuses @2 inside expression 1.
bool gexpression::refers_to_depth(const char* own_name, int depth) const {
    if (std::strcmp(name, own_name) == 0) return true;
    // A chain this deep can only be a cycle read from a damaged document: count it as one.
    if (depth >= GEO_EXPRESSION_MAX_DEPTH) return true;
    const SubExpList& list = current_list();
    for (ZRList::Cell* c = list.first_cell(); c != nullptr; c = list.next_cell(c)) {
        const SubExpCell* cell = list.cell(c);
        const auto* nested =
            cell->reference != nullptr ? dynamic_cast<gexpression*>(*cell->reference) : nullptr;
        if (nested != nullptr && nested->refers_to_depth(own_name, depth + 1)) return true;
    }
    return false;
}

bool gexpression::refers_to(const char* own_name) const {
    return refers_to_depth(own_name, 0);
}

// length is shared by all nesting levels, so nested text counts towards the outer limit. too_deep
// tells the caller which of the two failures happened; it is only ever set here, so the caller has
// to clear it first.
bool gexpression::append_eval(char* buffer, size_t size, size_t& length, int depth, bool checked,
                              bool& too_deep) const {
    if (depth > GEO_EXPRESSION_MAX_DEPTH) {
        too_deep = true;
        return false;
    }
    const SubExpList& list = current_list();
    for (ZRList::Cell* c = list.first_cell(); c != nullptr; c = list.next_cell(c)) {
        const SubExpCell* cell = list.cell(c);
        gobject* target = cell->reference != nullptr ? *cell->reference : nullptr;
        const bool axis = geo_cell_has_axis(cell->text);
        // A one-letter string, or an empty one when there is no axis, so that appending it below
        // needs no further test.
        const char letter[2] = {axis ? cell->text[std::strlen(cell->text) - 1] : '\0', 0};
        bool ok = true;
        if (auto* m = dynamic_cast<gmeasurement*>(target)) {
            ok = append(buffer, size, length, "(");
            // For a pair the letter selects a coordinate and is used up: with the pair 3 and 4,
            // "@1Y" gives "(4)". For a single value the letter is kept behind the parenthesis: 5
            // with "@1X" gives "(5)X". The parentheses keep a value such as -2 together when an
            // operator follows.
            if (axis && geo_measurement_gives_pair(m)) {
                const GeoPoint pair = m->selection->anchor_point(m->selection->measurement_type);
                char number[GEO_NUM_TEXT_SIZE];
                geo_num_to_text(number, letter[0] == 'X' ? pair.x : pair.y);
                ok =
                    ok && append(buffer, size, length, number) && append(buffer, size, length, ")");
            } else {
                char value[GEO_VALUE_TEXT_SIZE];
                m->value_text(value, sizeof value);
                ok = ok && append(buffer, size, length, value) &&
                     append(buffer, size, length, ")") && append(buffer, size, length, letter);
            }
        } else if (auto* e = dynamic_cast<gexpression*>(target)) {
            const size_t mark = length;
            ok = append(buffer, size, length, "(");
            const size_t inner = length;
            // Nested levels run unchecked; the outermost loop tests the total after the whole
            // nested text has been added.
            ok = ok && e->append_eval(buffer, size, length, depth + 1, false, too_deep);
            if (!ok) return false;
            if (length == inner) {
                // Takes the opening parenthesis back, as "()" would otherwise reach the evaluator.
                // The axis letter is dropped with it.
                length = mark;  // an empty nested text adds nothing
                buffer[length] = 0;
            } else {
                ok = append(buffer, size, length, ")") && append(buffer, size, length, letter);
            }
        } else {
            // Plain text, and also a reference whose box is absent or holds null: its "@" text
            // then goes in unchanged.
            ok = append(buffer, size, length, cell->text);
        }
        if (!ok) return false;
        // 769 bytes pass, 770 do not.
        if (checked && length >= GEO_EVAL_TEXT_LIMIT) return false;
    }
    return true;
}

void gexpression::eval_text(char* buffer, size_t size, GeometryModel* document) const {
    size_t length = 0;
    if (size > 0) buffer[0] = 0;
    bool too_deep = false;
    if (!append_eval(buffer, size, length, 0, true, too_deep)) {
        // A partly built text must not be evaluated, and callers take the empty string as the sign
        // of failure.
        buffer[0] = 0;
        if (document != nullptr) document->show_error(too_deep ? CALC_ERR_STACK : CALC_ERR_MEMORY);
    }
}

// Links a reference cell to its object, or answers false if the name is unknown, is this
// expression's own, leads back to it through other expressions, or names a pair without saying X
// or Y. Plain text passes untouched.
bool gexpression::resolve_cell(SubExpCell& cell, GeometryModel& document) const {
    if (cell.text[0] != '@') return true;
    char wanted[GEO_NAME_SIZE + 2];
    geo_cell_ref_name(cell.text, wanted, sizeof wanted);
    if (std::strcmp(wanted, name) == 0) return false;
    gobject* found = nullptr;
    // The first object with the name wins, and only measurements and expressions are considered: a
    // point of the same name is passed over.
    for (gobject* o = document.first_object(); o != nullptr; o = document.next_object(o)) {
        if (o->class_id() != GEO_CLASS_MEASUREMENT && o->class_id() != GEO_CLASS_EXPRESSION)
            continue;
        if (std::strcmp(o->name, wanted) == 0) {
            found = o;
            break;
        }
    }
    if (found == nullptr || found == this) return false;
    // Refusing cycles here, before the link is made, is what keeps append_eval() from running in
    // circles.
    if (const auto* e = dynamic_cast<const gexpression*>(found);
        e != nullptr && e->refers_to(name)) {
        return false;
    }
    if (auto* m = dynamic_cast<gmeasurement*>(found);
        m != nullptr && geo_measurement_gives_pair(m) && !geo_cell_has_axis(cell.text)) {
        return false;
    }
    if (cell.reference == nullptr) {
        cell.reference = static_cast<gobject**>(heap_alloc(sizeof(gobject*)));
        if (cell.reference == nullptr) return false;
    }
    *cell.reference = found;
    return true;
}

namespace {

bool digit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

// "@1*2+@2" becomes the cells "@1", "*2+", "@2" and an empty one: a reference is resolved when the
// next cell starts, so one at the very end is followed by an empty cell that adds nothing. Null or
// empty text answers -1 and leaves the formula as it was.
int gexpression::parse(const char* text, GeometryModel& document) {
    if (text == nullptr || text[0] == 0) return -1;
    const int32_t previous = index;
    // The new list must be the current one while it is built, because eval_text() reads
    // current_list(). The old cells stay intact in the other list until refuse() returns to them
    // or a later parse reuses it.
    index ^= 1;
    SubExpList& list = current_list();
    free_cells(list);
    auto refuse = [&](int answer) {
        free_cells(list);
        index = previous;
        return answer;
    };
    SubExpCell* cell = nullptr;
    size_t used = 0;
    bool second_byte = false;
    const size_t total = std::strlen(text);
    // Runs up to and including the terminator, which closes a reference standing at the end.
    for (size_t at = 0; at <= total; ++at) {
        const char byte = text[at];
        bool starts = false;
        if (cell == nullptr) {
            starts = true;
        } else if (!second_byte) {
            if (byte == '@') {
                starts = true;
            } else if (cell->text[0] == '@') {
                // A reference ends at its first byte that is no digit, or after its one axis
                // letter X or Y: @12X stays one cell and the byte after it starts the next.
                if (geo_cell_has_axis(cell->text)) {
                    starts = true;
                } else if (!digit(byte)) {
                    starts = byte != 'X' && byte != 'Y';
                }
            }
        }
        if (starts) {
            if (cell != nullptr && !resolve_cell(*cell, document)) {
                document.show_invalid_measurement();
                // at is the position just after the refused reference: 2 for "@9+1" when there is
                // no object 9.
                return refuse(static_cast<int>(at));
            }
            cell = new_cell();
            if (cell == nullptr) return refuse(static_cast<int>(at));
            const int32_t before = list.count();
            list.append(cell);
            if (list.count() == before) {
                // The list did not take the cell, so refuse() would not free it.
                heap_free(cell);
                return refuse(static_cast<int>(at));
            }
            used = 0;
        }
        if (byte == 0) break;
        // A cell holds at most 255 bytes: a longer piece is refused, never written past the cell.
        if (used + 1 >= sizeof cell->text) return refuse(static_cast<int>(at));
        cell->text[used++] = byte;
        cell->text[used] = 0;
        // The byte after a lead byte is taken without looking at it; a second byte that happens to
        // equal '@' must not start a cell.
        second_byte = !second_byte && str_is_lead_byte(static_cast<uint8_t>(byte)) != 0;
    }
    char evaluated[GEO_EVAL_TEXT_LIMIT + 16];
    eval_text(evaluated, sizeof evaluated, &document);
    CalcValue value{};
    const auto* cursor = reinterpret_cast<const uint8_t*>(evaluated);
    // An empty text is not given to the evaluator and counts as a failure.
    const int ok = evaluated[0] != 0 ? eval_run_command(value, &cursor, 2) : 0;
    if (ok == 0) {
        // The leading :: is needed because the member value_kind hides the function of that name.
        const int kind = ::value_kind(value);
        document.show_error(kind == VALUE_KIND_ERROR ? int32_t{value_error_code(value)}
                                                     : int32_t{CALC_ERR_SYNTAX});
        return refuse(0);
    }
    // update_value() applies the same test and shows "Error" for such a value, so a formula giving
    // one is refused at entry.
    if (value.bytes[0] >= 0x80) {
        document.show_error(CALC_ERR_NOT_REAL_NUMBER);
        return refuse(0);
    }
    return -1;
}

void gexpression::update_value(GeometryModel& document) {
    // While the user edits this expression its shown text must not change under the edit.
    if (document.updates_suspended() || document.edited_object() == this) return;
    constexpr int32_t kFormatFix = 1;
    int32_t format_kind = 0;
    int32_t format_digits = 0;
    get_attachment(format_kind, format_digits, 1);
    // With 3 digits, kind 0 gives 48 and kind 2 gives 51. Kind 1 leaves 16, and the value itself
    // is rounded before it is turned into text.
    uint8_t format = 16;
    if (format_kind == 0) {
        format = static_cast<uint8_t>(format_digits * 16);
    } else if (format_kind == 2) {
        format = static_cast<uint8_t>(format_digits + 0x30);
    }
    // Both overrides are named objects, so they last to the end of the function and cover the
    // evaluation as well as value_to_text().
    const SetupOverride complex_guard(&SystemState::complex_mode, 0);
    const SetupOverride format_guard(&SystemState::display_format, format);
    value_text[0] = 0;
    char evaluated[GEO_EVAL_TEXT_LIMIT + 16];
    eval_text(evaluated, sizeof evaluated, &document);
    char shown[GEO_VALUE_TEXT_SIZE] = {};
    if (evaluated[0] != 0) {
        CalcValue value{};
        const auto* cursor = reinterpret_cast<const uint8_t*>(evaluated);
        const int ok = eval_run_command(value, &cursor, 2);
        if (ok == 0 || value.bytes[0] >= 0x80) {
            // A failed evaluation is shown in the drawing instead of in a box, since this runs on
            // every recomputation and not only on entry.
            copy_text(shown, sizeof shown, "Error");
        } else {
            if (format_kind == kFormatFix) {
                CalcValue rounded{};
                value = value_round_fix(value, static_cast<uint32_t>(format_digits), rounded);
            }
            char text[VALUE_TEXT_SIZE];
            value_to_text(value, text);
            copy_text(shown, sizeof shown, text);
            document.value_text_by_kind(shown, sizeof shown, value_kind);
        }
    }
    size_t length = 0;
    // Here text is the annotation's label; the local array of that name ended with its block.
    // Label and value are each added whole or not at all, and with an empty evaluation the label
    // stands alone.
    if (text[0] != 0) append(value_text, sizeof value_text, length, text);
    append(value_text, sizeof value_text, length, shown);
}

// The order is fixed by read(): annotation, cell count, then for each cell its text, a 0 or 1 and
// the object if 1, and value_kind last.
void gexpression::write(ZRWriteMCSFile& file) {
    gannotation::write(file);
    const SubExpList& list = current_list();
    file.write_count(static_cast<uint32_t>(list.count()));
    for (ZRList::Cell* c = list.first_cell(); c != nullptr; c = list.next_cell(c)) {
        const SubExpCell* cell = list.cell(c);
        file.write_string(cell->text);
        // A box holding null is written like no box at all.
        const bool has = cell->reference != nullptr && *cell->reference != nullptr;
        file.write_count(has ? 1 : 0);
        if (has) file.write_object(*cell->reference);
    }
    file.write_u32(static_cast<uint32_t>(value_kind));
}

void gexpression::read(ZRReadMCSFile& file) {
    gannotation::read(file);
    SubExpList& list = current_list();
    free_cells(list);
    const uint32_t count = file.read_count();
    // Testing failed() ends the loop early when a damaged stream announces a huge count.
    for (uint32_t i = 0; i < count && !file.failed(); ++i) {
        SubExpCell* cell = new_cell();
        if (cell == nullptr) {
            file.fail(ZR_ERR_BAD_FIELD);
            return;
        }
        // Appended before it is filled, so that a cell left half read by an error return is still
        // freed with the list.
        list.append(cell);
        file.read_string(cell->text, sizeof cell->text);
        const uint32_t has = file.read_count();
        if (has > 1) {
            file.fail(ZR_ERR_BAD_FIELD);
            return;
        }
        if (has == 1) {
            gannotation* target = zr_read_link_as<gannotation>(file);
            // A null target is accepted and kept as a box holding null, which the other methods
            // test for. Any other class is refused, since parse() never links one.
            if (target != nullptr && target->class_id() != GEO_CLASS_MEASUREMENT &&
                target->class_id() != GEO_CLASS_EXPRESSION) {
                file.fail(ZR_ERR_BAD_FIELD);
                return;
            }
            cell->reference = static_cast<gobject**>(heap_alloc(sizeof(gobject*)));
            if (cell->reference == nullptr) {
                file.fail(ZR_ERR_BAD_FIELD);
                return;
            }
            *cell->reference = target;
        }
    }
    // Streams before version 2 end without this field; reading it there would take bytes of
    // whatever follows.
    value_kind = file.version() >= 2 ? static_cast<int32_t>(file.read_u32()) : 0;
}
