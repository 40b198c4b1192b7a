/*
 * Fixes and releases measurements of the current selection, and supplies the helpers that turn
 * values into box text and typed text into numbers. Fixing a value builds a relation object, puts
 * it in the document and keeps it only if the figure can be recomputed with it. The lock field
 * mirrors the outcome, and it is refreshed whenever a relation is added, removed or looked up.
 * Typed input goes through one evaluator that shows its own error, so callers only pass the
 * failure on.
 */
#include "apps/geometry/select/geo_selection.h"

#include <cstring>

#include "apps/geometry/document/geo_doc_edit.h"
#include "apps/geometry/document/geo_document.h"
#include "apps/geometry/document/geo_messages.h"
#include "apps/geometry/kernel/geo_num.h"
#include "apps/geometry/kernel/geo_ops.h"
#include "apps/geometry/model/annotation.h"
#include "apps/geometry/model/images.h"
#include "apps/geometry/model/relations.h"
#include "base/calc_string.h"
#include "number/number_forms.h"

using namespace geo_ops;

namespace {

constexpr int32_t kMsgYes = 279;
constexpr int32_t kMsgNo = 280;
constexpr int32_t kMsgOutOfRange = CALC_ERR_DOMAIN;  // the box of a refused typed value
constexpr int32_t kDegreesPerHalfTurn = 180;

// The tolerance of the yes/no tests.
const GeoNum& test_tolerance() {
    // Parsed from text once, on the first call, then shared by later tests.
    static const GeoNum tolerance = geo_num_from_text("1E-5");
    return tolerance;
}

}  // namespace

// --- Fixing --------------------------------------------------------------------------------------

gobject* FixableGeometrySelection::create_measurement(int*, const char*) {
    // Default for a selection with no relation to offer: the flag stays as the caller set it, and
    // fix_by_relation returns it unchanged.
    return nullptr;
}

int FixableGeometrySelection::add_measurement(GeometryDocument& document, const char* text) {
    return fix_by_relation(document, text);
}

// The relation belongs to this method until geo_doc_add_object; before that a plain delete frees
// it, afterwards it must leave through the document.
int FixableGeometrySelection::fix_by_relation(GeometryDocument& document, const char* text) {
    int flag = GEO_FIX_NOT_FIXED;
    gobject* relation = create_measurement(&flag, text);
    if (relation == nullptr) {
        // With no relation to add, the flag alone decides: 0 counts as fixed, anything else as
        // not.
        lock = flag == 0 ? 1 : 0;
        return flag;
    }
    // Fixing the same thing twice succeeds without putting a duplicate relation in the document.
    if (geo_doc_find_equal_relation(document, relation) != nullptr) {
        delete relation;
        lock = 1;
        return GEO_FIX_DONE;
    }
    geo_doc_add_object(document, relation);
    if (geo_doc_recompute_step(document) == 0) {
        lock = 1;
        return GEO_FIX_DONE;
    }
    // The figure cannot take the value: the relation goes again with what hangs on it.
    geo_doc_delete_object(relation, document);
    lock = 0;
    return GEO_FIX_NOT_FIXED;
}

void FixableGeometrySelection::remove_measurement(GeometryDocument& document) {
    // A throwaway relation serves as the search key, so overrides of create_measurement must
    // accept a null flag and null text.
    gobject* relation = create_measurement(nullptr, nullptr);
    if (relation != nullptr) {
        if (edge* held = geo_doc_find_equal_relation(document, relation)) {
            geo_doc_delete_object(held, document);
        }
        // Frees the search key only; the held relation is a separate object, already removed
        // through the document.
        delete relation;
    }
    lock = 0;
}

// Not a pure query: it also rewrites lock to match what the document holds.
bool FixableGeometrySelection::has_measurement(GeometryDocument& document) {
    gobject* relation = create_measurement(nullptr, nullptr);
    const bool held =
        relation != nullptr && geo_doc_find_equal_relation(document, relation) != nullptr;
    delete relation;
    lock = held ? 1 : 0;
    return held;
}

// Null when the selection is null or not of a fixable kind.
FixableGeometrySelection* geo_fixable(GeometrySelection* selection) {
    return dynamic_cast<FixableGeometrySelection*>(selection);
}

// --- Texts ---------------------------------------------------------------------------------------

void geo_sel_plain_text(GeoValueText& out, const char* text) {
    out.code_page = -1;
    geo_copy_text_bounded(out.text, sizeof out.text, text);
}

void geo_sel_number_text(GeoValueText& out, const GeoNum& value) {
    char text[GEO_NUM_TEXT_SIZE];
    geo_num_to_measure_text(std::span<char, GEO_NUM_TEXT_SIZE>(text), value);
    geo_sel_plain_text(out, text);
}

void geo_sel_answer_text(GeoValueText& out, bool yes) {
    const uint8_t* text = nullptr;
    uint32_t code_page = 0;
    if (geo_msg_language_table(yes ? kMsgYes : kMsgNo, &text, &code_page) == 0 || text == nullptr) {
        geo_sel_plain_text(out, "");
        // Must follow geo_sel_plain_text, which sets the code page to -1.
        out.code_page = 0;
        return;
    }
    geo_sel_plain_text(out, reinterpret_cast<const char*>(text));
    out.code_page = static_cast<int16_t>(code_page);
}

void geo_sel_test_text(GeoValueText& out, const GeoNum& tested) {
    // The sign is dropped and the bound is strict: -0.000009 answers yes, 0.00001 answers no.
    geo_sel_answer_text(out, abs(tested) < test_tolerance());
}

const char* geo_sel_message(int32_t number) {
    const uint8_t* text = nullptr;
    uint32_t code_page = 0;
    if (geo_msg_language_table(number, &text, &code_page) == 0 || text == nullptr) return "";
    // Points into the message table rather than to a copy, so the caller must not free it.
    return reinterpret_cast<const char*>(text);
}

void geo_sel_name_text(GeoValueText& out, const gobject* object) {
    geo_sel_plain_text(out, object != nullptr ? object->name : "");
}

void geo_sel_set_name(gobject* object, const char* text, bool show_name) {
    if (object == nullptr) return;
    object->set_name(text);
    // The flag is only ever set here; passing false leaves a name already shown as it is.
    if (show_name) object->flags2 |= GEO_FLAG2_NAME_SHOWN;
}

// --- Angles and typed input ----------------------------------------------------------------------

int geo_sel_angle_unit(const GeometryModel* document) {
    return document != nullptr ? document->angle_unit() : GEO_ANGLE_DEGREES;
}

GeoNum geo_sel_to_angle_unit(const GeometryModel* document, const GeoNum& radians) {
    return geo_sel_angle_unit(document) == GEO_ANGLE_DEGREES ? geo_num_rad_to_deg(radians)
                                                             : radians;
}

GeoNum geo_sel_from_angle_unit(const GeometryModel* document, const GeoNum& angle) {
    if (geo_sel_angle_unit(document) != GEO_ANGLE_DEGREES) return angle;
    // Degrees to radians: 90 becomes 90 * pi / 180, or pi / 2.
    return geo_num_div(geo_num_mul(angle, GEO_PI), num(kDegreesPerHalfTurn));
}

void geo_sel_show_error(GeometryModel* document, int32_t code) {
    if (document != nullptr) document->show_error(code);
}

bool geo_sel_evaluate(GeometryModel* document, const char* text, GeoNum& out) {
    // The result is stored before the error check, so out is overwritten even when false is
    // returned.
    out = geo_num_evaluate(text != nullptr ? text : "");
    const int32_t code = geo_num_note_error(out);
    if (code == 0) return true;
    geo_sel_show_error(document, code);
    return false;
}

bool geo_sel_typed_value(GeometryModel* document, const char* text, bool not_negative,
                         GeoNum& out) {
    if (!geo_sel_evaluate(document, text, out)) return false;
    // Reached only after a clean evaluation, so a refused entry raises one error, not two.
    if (!geo_num_in_display_range(out) || (not_negative && geo_num_is_negative(out))) {
        geo_sel_show_error(document, kMsgOutOfRange);
        return false;
    }
    return true;
}

// Splits at the first comma: "3,4" gives x = 3 and y = 4. If only the second half fails, x has
// already been written.
int geo_sel_typed_pair(GeometryModel* document, const char* text, GeoNum& x, GeoNum& y) {
    constexpr size_t kBuffer = 256;
    char buffer[kBuffer];
    geo_copy_text_bounded(buffer, sizeof buffer, text);
    // The first comma byte that is a character of its own (not the second byte of a pair).
    char* comma = nullptr;
    for (char* p = buffer; *p != 0;) {
        if (*p == ',') {
            comma = p;
            break;
        }
        // Steps by whole characters, since a two-byte character may hold the comma's value as its
        // second byte.
        p = reinterpret_cast<char*>(str_next_char(reinterpret_cast<uint8_t*>(p)));
    }
    if (comma == nullptr) {
        // With no comma, the error position is the end of the text.
        geo_input_error_offset = static_cast<int32_t>(std::strlen(buffer));
        geo_sel_show_error(document, CALC_ERR_SYNTAX);
        return GEO_FIX_REFUSED;
    }
    *comma = 0;
    if (!geo_sel_evaluate(document, buffer, x)) return GEO_FIX_REFUSED;
    if (!geo_sel_evaluate(document, comma + 1, y)) {
        // Shifts the offset from the second half to the whole entry. In "12,3+" the first half has
        // length 2, so 3 is added and offset 2 becomes 5.
        geo_input_error_offset += static_cast<int32_t>(std::strlen(buffer)) + 1;
        return GEO_FIX_REFUSED;
    }
    return GEO_FIX_DONE;
}
