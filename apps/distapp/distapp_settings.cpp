// The Distribution application's settings record and the lists DIST1 to DIST8 (see
// distapp_settings.h).
#include "apps/distapp/distapp_settings.h"

#include <cstring>

#include "number/number_utils.h"
#include "storage/graph/graph_numbers.h"
#include "storage/list_items.h"
#include "storage/mcs_items.h"
#include "value/matrix/mat_access.h"
#include "value/value.h"

namespace {

// Indexed by type - 1. These counts also fix the layout of the stored lists: the parameters are
// elements 1 to count, then x, Lower and Upper. Normal has 2, so x is element 3, Lower 4 and Upper
// 5; the hypergeometric has 3, so its list holds 6 elements. Changing a count shifts the meaning
// of lists already stored.
constexpr int kParameterCounts[DISTAPP_TYPES] = {2, 1, 1, 2, 2, 1, 1, 3};
constexpr uint8_t kDefaultColour = 1;  // blue
constexpr uint8_t kColourCount = 7;
constexpr int kListCode = ITEM_LIST_CODE_DIST;

bool valid_type(int type) {
    return type >= 1 && type <= DISTAPP_TYPES;
}

// The caller's ok flag runs through a series of calls: after the first failed write the later ones
// do nothing, so one test at the end covers them all.
void write_number(const BcdNumber& n, bool& ok, int type, uint32_t element) {
    if (!ok) return;
    ok = item_list_write_element(kListCode, type, element, mat_number_value(n)) == 0;
}

// An element that cannot be read gives 0; one that is no number (an error value, or outside
// ±1E98) gives the field's default.
BcdNumber read_number(int type, uint32_t element, const BcdNumber& fallback) {
    CalcValue v{};
    if (item_list_read_pair(v, kListCode, type, element) != 0) return number_stored_small_int(0);
    const BcdNumber n = value_real_part(v);
    return !number_is_error(n) && gnum_in_range(n) ? n : fallback;
}

}  // namespace

int distapp_parameter_count(int type) {
    return valid_type(type) ? kParameterCounts[type - 1] : 0;
}

// The pointer leads into settings itself, so a write through it changes the working record at
// once, though not the stored list.
DistAppRecord* distapp_record(DistAppSettings& settings, int type) {
    return valid_type(type) ? &settings.records[type - 1] : nullptr;
}

void distapp_settings_defaults(DistAppSettings& settings) {
    const BcdNumber zero = number_stored_small_int(0);
    const BcdNumber one = number_stored_small_int(1);
    settings.graph_shown = 0;
    for (int type = 1; type <= DISTAPP_TYPES; ++type) {
        DistAppRecord& r = settings.records[type - 1];
        r.format = 1;
        r.tail = DIST_TAIL_LOWER;
        r.colour = kDefaultColour;
        for (BcdNumber& p : r.parameters) p = zero;
        r.data = DistDataArea{zero, zero, zero, zero, zero};
        // Every first parameter is 1; the F d:df and the hypergeometric N are 1 too.
        r.parameters[0] = one;
    }
    // These two come after the loop, which sets each parameter to zero first.
    settings.records[DIST_F - 1].parameters[1] = one;
    settings.records[DIST_HYPERGEOMETRIC - 1].parameters[2] = one;
}

void distapp_settings_load(DistAppSettings& settings) {
    for (int type = 1; type <= DISTAPP_TYPES; ++type) {
        uint8_t name[ITEM_LIST_SUBNAME_BYTES] = {};
        // No sub-name counts as no list: the type is skipped and its record stays as it was.
        if (item_list_subname_get(name, kListCode, type) == 0) continue;
        DistAppRecord& r = settings.records[type - 1];
        // The record holds its defaults here, as the entry fills it before loading.
        const int count = kParameterCounts[type - 1];
        // The value already in the record is passed as the fallback. Loading over an edited record
        // would therefore fall back to the edits, not to the defaults.
        for (int i = 0; i < count; ++i) {
            r.parameters[i] = read_number(type, static_cast<uint32_t>(i + 1), r.parameters[i]);
        }
        // The list keeps Lower before Upper, while DistDataArea has upper before lower, so the
        // fields are read one by one and not as a block.
        r.data.x = read_number(type, static_cast<uint32_t>(count + 1), r.data.x);
        r.data.lower = read_number(type, static_cast<uint32_t>(count + 2), r.data.lower);
        r.data.upper = read_number(type, static_cast<uint32_t>(count + 3), r.data.upper);
        // The area has no element in the list, so it starts again from 0.
        r.data.area = number_stored_small_int(0);
        // A sub-name shorter than three characters leaves 1 in the remaining fields: "12" gives
        // format 1, tail 2, colour 1.
        int fields[3] = {1, 1, 1};
        for (int i = 0; i < 3; ++i) {
            if (name[i] != 0) fields[i] = name[i] - '0';
        }
        r.format = static_cast<uint16_t>(fields[0]);
        // A character below '0' gives a negative number: in "1/1" the '/' becomes -1, so the tail
        // loads as 1. In "194" the 9 is too large and loads as 1 too.
        r.tail = static_cast<uint8_t>(fields[1] < 0 || fields[1] > 3 ? 1 : fields[1]);
        // The cast turns a negative number into a very large one, so a single comparison catches
        // both ends of the range 0 to 6.
        r.colour = static_cast<uint32_t>(fields[2]) >= kColourCount
                       ? kDefaultColour
                       : static_cast<uint8_t>(fields[2]);
    }
}

int distapp_lists_present() {
    for (int type = 1; type <= DISTAPP_TYPES; ++type) {
        if (item_list_length(kListCode, type) == 0) return 0;
    }
    return 1;
}

int distapp_list_save(const DistAppSettings& settings, int type) {
    if (!valid_type(type)) return CALC_ERR_MEMORY;
    const DistAppRecord& r = settings.records[type - 1];
    const int count = kParameterCounts[type - 1];
    // Three more elements than parameters, for x, Lower and Upper. A list that is already there is
    // no failure: its elements are overwritten below.
    const uint8_t made = item_list_create(kListCode, type, static_cast<uint16_t>(count + 3));
    if (made != 0 && made != ITEM_LIST_EXISTS) return CALC_ERR_MEMORY;
    // Each field becomes one character, so it must stay within 0 to 9 to be read back by the load.
    // Format 1, tail 2 and colour 1 give "121"; the final 0 ends the text.
    const uint8_t name[4] = {static_cast<uint8_t>('0' + (r.format & 0xFF)),
                             static_cast<uint8_t>('0' + r.tail),
                             static_cast<uint8_t>('0' + r.colour), 0};
    if (item_list_subname_set(kListCode, type, name) != 0) return CALC_ERR_MEMORY;
    bool ok = true;
    for (int i = 0; i < count; ++i)
        write_number(r.parameters[i], ok, type, static_cast<uint32_t>(i + 1));
    write_number(r.data.x, ok, type, static_cast<uint32_t>(count + 1));
    write_number(r.data.lower, ok, type, static_cast<uint32_t>(count + 2));
    write_number(r.data.upper, ok, type, static_cast<uint32_t>(count + 3));
    return ok ? 0 : CALC_ERR_MEMORY;
}

// A skipped save also answers 0, so the caller cannot tell it from a completed one. Once the lists
// have been deleted, unforced saves do nothing and the application works from its record alone.
int distapp_lists_save(int force, const DistAppSettings& settings, int type) {
    if (force == 0 && distapp_lists_present() == 0) return 0;
    return distapp_list_save(settings, type);
}

void distapp_lists_delete() {
    // The list delete takes the companion CDISTn with the list.
    for (int type = 1; type <= DISTAPP_TYPES; ++type) (void)item_list_delete(kListCode, type);
}

// Lists that exist are left untouched, so stored values survive. On a failure they are deleted
// along with the new ones, which leaves all eight lists or none.
int distapp_lists_check(const DistAppSettings& settings) {
    for (int type = 1; type <= DISTAPP_TYPES; ++type) {
        if (item_list_length(kListCode, type) != 0) continue;
        // Forced, because at least this type's list is still missing and an unforced save would
        // write nothing.
        if (distapp_lists_save(1, settings, type) != 0) {
            distapp_lists_delete();
            return CALC_ERR_MEMORY;
        }
    }
    return 0;
}

uint8_t distapp_tail_get(const DistAppSettings& settings, int type) {
    return valid_type(type) ? settings.records[type - 1].tail
                            : static_cast<uint8_t>(DIST_TAIL_LOWER);
}

// Changes the record only: unlike distapp_colour_set, it neither saves the list nor clears
// graph_shown, so both are left to the caller.
int distapp_tail_set(uint8_t tail, int type, DistAppSettings& settings) {
    DistAppRecord* r = distapp_record(settings, type);
    if (r == nullptr || r->tail == tail) return 0;
    r->tail = tail;
    return 1;
}

uint8_t distapp_colour_get(const DistAppSettings& settings, int type) {
    return valid_type(type) ? settings.records[type - 1].colour : kDefaultColour;
}

int distapp_colour_set(uint8_t colour, DistAppSettings& settings, int type) {
    DistAppRecord* r = distapp_record(settings, type);
    // These cases return before the save, so they leave the list and graph_shown alone.
    if (r == nullptr || colour == 255 || r->colour == colour) return 0;
    r->colour = colour;
    (void)distapp_lists_save(0, settings, type);
    settings.graph_shown = 0;
    return 1;
}

// For a type outside 1 to 8, out keeps what it held.
void distapp_data_area_copy(const DistAppSettings& settings, DistDataArea& out, int type) {
    if (valid_type(type)) out = settings.records[type - 1].data;
}

// The row code and the type together pick the field, and the pointer leads into the record, so the
// form edits it in place. A row of another distribution gives null: DIST_ROW_SIGMA answers for the
// normal type alone.
BcdNumber* distapp_field_ptr(DistAppSettings& settings, int type, int row_code) {
    DistAppRecord* r = distapp_record(settings, type);
    if (r == nullptr) return nullptr;
    // The parameter a row edits, by type.
    const auto parameter = [&](int wanted_type, int index) -> BcdNumber* {
        return type == wanted_type ? &r->parameters[index] : nullptr;
    };
    switch (row_code) {
        case DIST_ROW_NUMTRIAL:
            return parameter(DIST_BINOMIAL, 0);
        case DIST_ROW_SIGMA:
            return parameter(DIST_NORMAL, 0);
        case DIST_ROW_MU:
            return parameter(DIST_NORMAL, 1);
        case DIST_ROW_P:
            // Two types share this row at different places: p is the second parameter of the
            // binomial, after Numtrial, but the only one of the geometric.
            return type == DIST_BINOMIAL ? &r->parameters[1] : parameter(DIST_GEOMETRIC, 0);
        case DIST_ROW_DF:
            return type == DIST_STUDENT_T ? &r->parameters[0] : parameter(DIST_CHI_SQUARE, 0);
        case DIST_ROW_NUMERATOR_DF:
            return parameter(DIST_F, 0);
        case DIST_ROW_DENOMINATOR_DF:
            return parameter(DIST_F, 1);
        case DIST_ROW_N:
            return parameter(DIST_HYPERGEOMETRIC, 0);
        case DIST_ROW_M:
            return parameter(DIST_HYPERGEOMETRIC, 1);
        case DIST_ROW_POPULATION:
            return parameter(DIST_HYPERGEOMETRIC, 2);
        case DIST_ROW_LAMBDA:
            return parameter(DIST_POISSON, 0);
        case DIST_ROW_AREA:
            // The area, the bounds and x belong to every distribution, so these rows need no test
            // of the type.
            return &r->data.area;
        case DIST_ROW_LOWER:
            return &r->data.lower;
        case DIST_ROW_UPPER:
            return &r->data.upper;
        case DIST_ROW_X:
            return &r->data.x;
        // The tail, data and Execute rows end here, as they name no single number to edit.
        default:
            return nullptr;
    }
}
