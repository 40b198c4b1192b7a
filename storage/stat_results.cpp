// The statistics result lists and the result lookup table.
#include "storage/stat_results.h"

#include <array>
#include <cstring>
#include <initializer_list>

#include "storage/list_attrs.h"
#include "storage/list_items.h"
#include "storage/mcs_area.h"
#include "storage/mcs_items.h"
#include "storage/stat_conditions.h"

namespace {

// Every result list handled below is an item of this folder; write_header and item_statv1_rebuild
// address it by folder and name, while the other calls use list code and number.
const char FOLDER_MAIN[] = "main";
constexpr int RESULTS = 0;       // STATV0
constexpr int TWO_VARIABLE = 1;  // STATV1
constexpr uint8_t STATV1_KIND = 19;
// These offsets describe the same header bytes that write_header lays out as an array, so a change
// to one needs a change to the other. Byte 1 lies between the kind and the parameters and is
// written as 0.
constexpr uint32_t KIND_BYTE = 0;
constexpr uint32_t FIRST_BYTE = 2;
constexpr uint32_t SECOND_BYTE = 3;

// How an entry of the lookup table matches the kept parameters.
enum Match : uint8_t {
    MATCH_ANY = 0,
    MATCH_FIRST = 1,    // its parameter equals the first kept parameter
    MATCH_SECOND = 2,   // its parameter equals the second
    MATCH_SPECIAL = 3,  // see matches()
};

// An entry: the kind, how it matches, its parameter, and the variable codes by element.
struct Entry {
    int16_t kind;
    Match match;
    uint8_t parameter;
    // The position of a code is the number of the list element that holds it, so the order must
    // agree with the order in which results are stored. Position 0 is a placeholder because
    // elements count from 1: in kLinear, code 22 stands at position 3 and is read from element 3.
    std::initializer_list<uint8_t> codes;
};

using C = std::initializer_list<uint8_t>;
const C kOneVariable = {0, 1, 2, 3, 4, 5, 6, 7, 8, 24, 25, 26, 27};
const C kTwoVariable = {0, 1, 2, 3, 4, 5, 6, 7, 8, 16, 9, 10, 11, 12, 13, 14, 15};
const C kLinear = {0, 17, 18, 22, 23, 36};
const C kMedMed = {0, 17, 18, 30, 31, 32, 33, 34, 35};
const C kQuadratic = {0, 17, 18, 19, 23, 36};
const C kCubic = {0, 17, 18, 19, 20, 23, 36};
const C kQuartic = {0, 17, 18, 19, 20, 21, 23, 36};
const C kOnlyN = {0, 55};
const C kInterval = {0, 75};

// The 64 entries, in lookup order.
const Entry kEntries[] = {
    {20, MATCH_ANY, 0, kOneVariable},
    {21, MATCH_ANY, 0, kTwoVariable},
    {9, MATCH_ANY, 0, kLinear},
    {14, MATCH_ANY, 0, kLinear},
    {15, MATCH_ANY, 0, kLinear},
    {16, MATCH_ANY, 0, kLinear},
    {25, MATCH_ANY, 0, kLinear},
    {26, MATCH_ANY, 0, kLinear},
    {10, MATCH_ANY, 0, kMedMed},
    {11, MATCH_ANY, 0, kQuadratic},
    {18, MATCH_ANY, 0, kQuadratic},
    {12, MATCH_ANY, 0, kCubic},
    {17, MATCH_ANY, 0, kCubic},
    {13, MATCH_ANY, 0, kQuartic},
    {53, MATCH_FIRST, 0, {0, 1, 2, 55, 56}},
    {53, MATCH_FIRST, 1, {0, 1, 2, 6, 55, 56}},
    {54, MATCH_FIRST, 0, {0, 37, 38, 39, 40, 55, 56}},
    {54, MATCH_FIRST, 1, {0, 37, 38, 39, 40, 41, 42, 55, 56}},
    {55, MATCH_ANY, 0, {0, 1, 55, 56, 62}},
    {56, MATCH_ANY, 0, {0, 37, 38, 55, 56, 62, 63, 64}},
    {57, MATCH_ANY, 0, {0, 1, 2, 6, 55, 57}},
    {58, MATCH_SECOND, 0, {0, 37, 38, 39, 40, 41, 42, 55, 57, 65}},
    {58, MATCH_SECOND, 1, {0, 37, 38, 39, 40, 41, 42, 43, 55, 57, 65}},
    {59, MATCH_ANY, 0, {0, 17, 18, 55, 57, 65, 66, 22, 23}},
    {50, MATCH_ANY, 0, {0, 55, 58, 65}},
    {82, MATCH_ANY, 0, {0, 55, 58, 65}},
    {51, MATCH_FIRST, 0, {0, 37, 38, 41, 42, 55, 59}},
    {51, MATCH_FIRST, 1, {0, 37, 38, 39, 40, 41, 42, 55, 59}},
    {52, MATCH_SPECIAL, 1, {0, 44, 45, 46, 47, 48, 36, 67, 68}},
    {52,
     MATCH_SPECIAL,
     2,
     {0, 44, 45, 46, 47, 48, 36, 49, 50, 51, 52, 53, 54, 67, 68, 69, 70, 71, 72}},
    {52, MATCH_SPECIAL, 3, {0, 44, 45, 46, 47, 48, 36, 49, 50, 51, 67, 68, 69, 70}},
    {61, MATCH_FIRST, 0, {0, 1, 2, 60, 61}},
    {61, MATCH_FIRST, 1, {0, 1, 2, 6, 60, 61}},
    {62, MATCH_FIRST, 0, {0, 37, 38, 39, 40, 60, 61}},
    {62, MATCH_FIRST, 1, {0, 37, 38, 39, 40, 41, 42, 60, 61}},
    {63, MATCH_ANY, 0, {0, 1, 60, 61, 62, 0, 0, 37, 38, 60, 61, 63, 64, 0}},
    {64, MATCH_ANY, 0, {0, 37, 38, 60, 61, 63, 64, 0, 0, 1, 2, 6, 60, 61}},
    {65, MATCH_ANY, 0, {0, 1, 2, 6, 60, 61, 0, 37, 38, 39, 40, 41, 42, 60}},
    {66, MATCH_SECOND, 0, {0, 37, 38, 39, 40, 41, 42, 60, 61, 65, 0, 37, 38, 39}},
    {66, MATCH_SECOND, 1, {0, 37, 38, 39, 40, 41, 42, 43, 60, 61, 65, 0, 0, 55}},
    {67, MATCH_ANY, 0, kOnlyN},
    {70, MATCH_ANY, 0, kOnlyN},
    {72, MATCH_ANY, 0, kOnlyN},
    {73, MATCH_ANY, 0, kOnlyN},
    {74, MATCH_ANY, 0, kOnlyN},
    {75, MATCH_ANY, 0, kOnlyN},
    {76, MATCH_ANY, 0, kOnlyN},
    {77, MATCH_ANY, 0, kOnlyN},
    {78, MATCH_ANY, 0, kOnlyN},
    {79, MATCH_ANY, 0, kOnlyN},
    {80, MATCH_ANY, 0, kOnlyN},
    {81, MATCH_ANY, 0, kOnlyN},
    {96, MATCH_ANY, 0, kOnlyN},
    {97, MATCH_ANY, 0, kOnlyN},
    {68, MATCH_ANY, 0, {0, 55, 76, 77}},
    {69, MATCH_ANY, 0, {0, 73, 74}},
    {71, MATCH_ANY, 0, {0, 55, 78, 79}},
    {90, MATCH_ANY, 0, kInterval},
    {91, MATCH_ANY, 0, kInterval},
    {92, MATCH_ANY, 0, kInterval},
    {93, MATCH_ANY, 0, kInterval},
    {94, MATCH_ANY, 0, kInterval},
    {95, MATCH_ANY, 0, kInterval},
    {98, MATCH_ANY, 0, kInterval},
};
// A row lost or added by accident stops the build here instead of silently changing what a kind
// can answer.
static_assert(sizeof kEntries / sizeof kEntries[0] == 64);

// Decides between the rows that share a kind. Note the order first, second here, which is the
// reverse of the order in item_stat_result_index; both are uint8_t, so the compiler would not
// notice a swap.
bool matches(const Entry& e, uint8_t first, uint8_t second) {
    switch (e.match) {
        case MATCH_ANY:
            return true;
        case MATCH_FIRST:
            return e.parameter == first;
        case MATCH_SECOND:
            return e.parameter == second;
        default:
            // Used by the three rows of kind 52. With first 1 the row with parameter 1 is taken
            // whatever second is; otherwise second 0 takes row 2 and second 1 takes row 3. For
            // example, first 0 and second 1 give the row with parameter 3. Any other second
            // matches no row, and the lookup then answers 0.
            if (first == 1) return e.parameter == 1;
            return (e.parameter == 2 && second == 0) || (e.parameter == 3 && second == 1);
    }
}

// Kinds whose results have no parameters.
bool without_parameters(int32_t kind) {
    // The range also lets 19 through, the kind that item_statv1_rebuild writes. No row of kEntries
    // has kind 19, so a list of that kind counts as kept but yields no element for any variable.
    return kind == 20 || kind == 21 || (kind >= 9 && kind <= 20) || kind == 25 || kind == 26;
}

// Kinds outside these ranges, such as 60 or 83 to 89, are refused, and item_stat_results_kind
// deletes a STATV0 that carries one. A new kind therefore needs a place here as well as a row in
// kEntries.
bool kept(int32_t kind) {
    return without_parameters(kind) || (kind >= 50 && kind <= 59) || (kind >= 61 && kind <= 82) ||
           (kind >= 90 && kind <= 98);
}

// The answer is dropped on purpose: callers want the list gone, and have nothing to do differently
// when there was none.
void delete_list(int number) {
    (void)item_list_delete(ITEM_LIST_CODE_STATV, number);
}

// Writes the kind and parameters into the header of a list of folder main.
int write_header(const char* name, uint8_t kind, uint8_t first, uint8_t second) {
    // One write covers all four bytes, so the kind and its parameters change together and byte 1
    // is cleared.
    uint8_t head[4] = {kind, 0, first, second};
    return mcs_item_overwrite_bytes(FOLDER_MAIN, name, KIND_BYTE, sizeof head, head);
}

// Re-creates the list (code, number) with count zero elements and the header bytes.
int recreate(int code, int number, uint16_t count, uint8_t kind, uint8_t first, uint8_t second) {
    char name[ITEM_NAME_ROOM];
    item_list_name(code, number, name);
    // The header can only be written once the list exists, hence the order. If either step fails
    // the list is deleted, so that no list stays behind with elements but without its kind.
    if (item_list_ensure(count, code, number) != ITEM_LIST_OK ||
        write_header(name, kind, first, second) != 0) {
        (void)item_list_delete(code, number);
        return ITEM_STAT_RESULT_NO_ITEM;
    }
    return ITEM_STAT_RESULT_OK;
}

}  // namespace

int32_t item_stat_results_kind(int32_t& kind, uint8_t& first, uint8_t& second) {
    // The answers for "no kept kind" are set first, so the early return below needs no further
    // work.
    kind = -2;
    first = 0;
    second = 0;
    uint8_t head[ITEM_LIST_SUBNAME_BYTES] = {};
    const uint16_t count = item_list_subname_get(head, ITEM_LIST_CODE_STATV, RESULTS);
    // This query can change memory: an unusable STATV0 is removed at once, and later calls find
    // none.
    if (count == 0 || !kept(head[KIND_BYTE])) {
        item_statv0_delete();
        return 0;
    }
    // The parameters are given as stored, even for kinds that have none. That does not affect the
    // lookup, because the rows of those kinds are all MATCH_ANY.
    kind = head[KIND_BYTE];
    first = head[FIRST_BYTE];
    second = head[SECOND_BYTE];
    return count;
}

int item_stat_result_kind(int32_t kind, uint8_t& first, uint8_t& second) {
    // For a refused kind the caller's parameters stay untouched. Unlike item_stat_results_kind,
    // this looks only at its arguments and neither reads nor deletes a list.
    if (!kept(kind)) return 0;
    if (without_parameters(kind)) {
        first = 0;
        second = 0;
    }
    return 1;
}

uint32_t item_stat_result_index(uint8_t second, uint16_t variable, uint8_t first, int32_t kind) {
    for (const Entry& e : kEntries) {
        // The first row that fits decides alone; if it lacks the variable the answer is 0 and no
        // later row is tried.
        if (e.kind != kind || !matches(e, first, second)) continue;
        uint32_t position = 0;
        for (const uint8_t code : e.codes) {
            // Position 0 is skipped because it is the placeholder, not an element. A code that
            // occurs twice gives its first position: in the row of kind 63, code 60 stands at 2
            // and 9, and the answer is 2.
            if (position != 0 && code == variable) return position;
            ++position;
        }
        return 0;
    }
    return 0;
}

int32_t item_stat_result_get(uint16_t variable, CalcValue& destination) {
    destination = CalcValue{};
    int32_t kind = -2;
    uint8_t first = 0;
    uint8_t second = 0;
    // Codes 28 and 29 occur in no row of kEntries: their values come from G_CND, so they can be
    // had without any STATV0. Reading them creates G_CND when it is absent.
    if (variable == STAT_VAR_HEAD_FIRST || variable == STAT_VAR_HEAD_SECOND) {
        BcdNumber head[2] = {};
        if (item_statgraph_cond_head_read(head[0], head[1]) != ITEM_STAT_COND_OK) {
            return ITEM_STAT_RESULT_NONE;
        }
        // Only the first number of the value is filled; the rest keeps the zeros set at the start.
        // Code 28 picks head[0], code 29 head[1].
        std::memcpy(destination.bytes, head[variable - STAT_VAR_HEAD_FIRST].bytes, 12);
        item_stat_results_kind(kind, first, second);
        // The value is valid in both cases; the answer only tells whether a kind is kept. It must
        // not become -2 here, since callers read that as no result.
        return kind == -2 ? ITEM_STAT_RESULT_NO_KIND : kind;
    }
    // Variable 0 is refused before the lookup, since some rows contain 0 beyond position 0 and
    // would give an element for it.
    if (variable == 0 || item_stat_results_kind(kind, first, second) == 0) {
        return ITEM_STAT_RESULT_NONE;
    }
    const uint32_t element = item_stat_result_index(second, variable, first, kind);
    // A variable the kind does not have and an element that cannot be read end alike, with the
    // destination set back to zero so that nothing of a failed read remains.
    if (element == 0 ||
        item_list_read_pair(destination, ITEM_LIST_CODE_STATV, RESULTS, element) != ITEM_LIST_OK) {
        destination = CalcValue{};
        return ITEM_STAT_RESULT_NONE;
    }
    return kind;
}

int item_stat_list_create(int number, uint8_t kind, uint16_t count) {
    return recreate(ITEM_LIST_CODE_STAT, number, count, kind, 0, 0);
}

int item_stat_result_store(int number, uint8_t kind, uint8_t first, uint8_t second,
                           uint16_t count) {
    return recreate(ITEM_LIST_CODE_STATV, number, count, kind, first, second);
}

int item_statv0_write(const CalcValue& value, uint32_t element) {
    // The result list is made with its count first (item_stat_result_store) and filled in place;
    // an element past the end appends.
    return item_list_write_element(ITEM_LIST_CODE_STATV, RESULTS, element, value) == ITEM_LIST_OK
               ? ITEM_STAT_RESULT_OK
               : ITEM_STAT_RESULT_NO_ITEM;
}

uint16_t item_stat_results_write(uint8_t kind, uint8_t first, uint8_t second, int count,
                                 const BcdNumber* values) {
    // Leaves before anything is touched, so earlier results survive an empty call.
    if (count <= 0) return CALC_OK;
    uint16_t code = CALC_OK;
    // All values are checked before the list is made. If the second of three is an error, its byte
    // 1 becomes the code, the third is not looked at and nothing is stored.
    for (int i = 0; i < count && code == CALC_OK; ++i) {
        if (number_is_error(values[i])) code = values[i].bytes[1];
    }
    if (code == CALC_OK &&
        item_stat_result_store(RESULTS, kind, first, second, static_cast<uint16_t>(count)) != 0) {
        code = CALC_ERR_MEMORY;
    }
    for (int i = 0; i < count && code == CALC_OK; ++i) {
        CalcValue element{};  // the imaginary part stays 0
        std::memcpy(element.bytes, values[i].bytes, sizeof values[i].bytes);
        // values[0] goes to element 1, matching the positions in kEntries.
        if (item_statv0_write(element, static_cast<uint32_t>(i + 1)) != 0) code = CALC_ERR_MEMORY;
    }
    // Reached by error values too, so a failed calculation also removes the results of the one
    // before, and no partly filled list can be read.
    if (code != CALC_OK) item_stat_temp_delete();
    return code;
}

void item_stat_temp_delete() {
    item_statv0_delete();
    item_statv1_delete();
}

void item_statv0_delete() {
    delete_list(RESULTS);
}

void item_statv1_delete() {
    delete_list(TWO_VARIABLE);
}

int item_statv1_rebuild() {
    char statv1[ITEM_NAME_ROOM];
    item_list_name(ITEM_LIST_CODE_STATV, TWO_VARIABLE, statv1);
    char list0[ITEM_NAME_ROOM];
    item_list_name(ITEM_LIST_CODE_CURRENT_FILE, 0, list0);
    // The old STATV1 goes first, so it is lost even when the copy fails. The header is written
    // after the copy because it replaces the first header bytes of the copied list.
    item_statv1_delete();
    if (mcs_item_copy(FOLDER_MAIN, list0, FOLDER_MAIN, statv1) != 0 ||
        write_header(statv1, STATV1_KIND, 0, 0) != 0) {
        item_statv1_delete();
        return ITEM_STAT_RESULT_NO_ITEM;
    }
    return ITEM_STAT_RESULT_OK;
}

namespace {

// The result numbers of the statistics result tokens.
struct StatResultRow {
    // A one-byte token is held with a zero high byte, as in 0x8F; a two-byte one has its lead byte
    // high, as in 0x7F1D.
    uint16_t token;
    uint16_t number;
};

// The numbers are the variable codes of kEntries, together with 28 and 29 for the head numbers.
// The rows are not sorted by token, so the search must go through them in turn. No row has the
// number 0, which leaves 0 free to mean "no such token".
constexpr std::array<StatResultRow, 78> kStatResults = {{
    {0x8F, 4},    {0x9E, 25},   {0x9F, 3},    {0xAD, 14},   {0xAE, 7},    {0xAF, 1},
    {0xBD, 15},   {0xBE, 8},    {0xBF, 11},   {0xC2, 2},    {0xC3, 9},    {0xC4, 5},
    {0xC5, 6},    {0xC6, 12},   {0xC7, 13},   {0xC8, 17},   {0xC9, 18},   {0xCA, 22},
    {0xCF, 10},   {0xDF, 16},   {0x7F1D, 19}, {0x7F1E, 20}, {0x7F1F, 21}, {0x7F76, 24},
    {0x7F77, 26}, {0x7F78, 30}, {0x7F79, 31}, {0x7F7A, 32}, {0x7F7B, 33}, {0x7F7C, 34},
    {0x7F7D, 35}, {0x7F97, 28}, {0x7F98, 29}, {0x7FD6, 23}, {0x7FDD, 36}, {0x7FC0, 37},
    {0x7FC1, 38}, {0x7FC2, 39}, {0x7FC3, 40}, {0x7FC4, 41}, {0x7FC5, 42}, {0x7FC6, 43},
    {0x7FD7, 44}, {0x7FDA, 45}, {0x7FDB, 46}, {0x7FD8, 47}, {0x7FDC, 48}, {0x7FE0, 49},
    {0x7FFB, 50}, {0x7FFD, 51}, {0x7FE1, 52}, {0x7FFC, 53}, {0x7FFE, 54}, {0x7FD2, 55},
    {0x7FD1, 56}, {0x7FD3, 57}, {0x7FD5, 58}, {0x7FD0, 59}, {0x7FCA, 60}, {0x7FCB, 61},
    {0x7FC7, 62}, {0x7FC8, 63}, {0x7FC9, 64}, {0x7FD9, 65}, {0x7FD4, 66}, {0x7FBE, 67},
    {0x7FE2, 68}, {0x7FCE, 69}, {0x7FE3, 70}, {0x7FDE, 71}, {0x7FE4, 72}, {0xF9F0, 73},
    {0xF9F1, 74}, {0xF9F2, 75}, {0xF9FB, 76}, {0xF9FC, 77}, {0xF9FD, 78}, {0xF9FE, 79},
}};

}  // namespace

int eval_stat_result_number(uint16_t token) {
    for (const StatResultRow& row : kStatResults) {
        if (row.token == token) return row.number;
    }
    return 0;
}

int eval_stat_result_value(uint16_t token, CalcValue& out) {
    const int number = eval_stat_result_number(token);
    // An unknown token leaves out unchanged, while a known one without a result leaves it zero.
    // Token 0x7FDD gives number 36, which for kind 9 is element 5 of STATV0. The test is against
    // ITEM_STAT_RESULT_NONE alone, so a head number read with no kept kind (-1) still counts as
    // found.
    return number != 0 &&
           item_stat_result_get(static_cast<uint16_t>(number), out) != ITEM_STAT_RESULT_NONE;
}
