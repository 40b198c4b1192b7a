/*
 * Works out what the measurement box offers: a constant table gives the measurements of a
 * category, and a set of rules gives the actions for one measurement. The category picks a row,
 * and a position in that row stands for a measurement code. The actions depend on the group of the
 * code (value, yes/no test or expression), on the category and on whether the document has an
 * animation. For a test the selection is also asked for its answer text.
 */
#include "apps/geometry/select/geo_measure_lists.h"

#include <cstring>

#include "apps/geometry/document/geo_anim_record.h"
#include "apps/geometry/document/geo_document.h"
#include "apps/geometry/select/geo_measure_category.h"
#include "apps/geometry/select/geo_selection.h"

namespace {

constexpr int32_t kMsgNo = 280;

// The count is written by hand beside the codes and has to match them: too small hides the last
// entries, too large offers the zeros that fill the rest of the array.
struct Choices {
    int32_t category;
    int32_t count;
    uint16_t codes[GEO_CHOICES_MAX];
};

constexpr Choices kChoices[] = {
    {GEO_CATEGORY_SEGMENT, 4, {GEO_TYPE_LENGTH, GEO_TYPE_SLOPE, GEO_TYPE_EQUATION, GEO_TYPE_NAME}},
    {GEO_CATEGORY_VECTOR, 4, {GEO_TYPE_LENGTH, GEO_TYPE_SLOPE, GEO_TYPE_EQUATION, GEO_TYPE_NAME}},
    {GEO_CATEGORY_LINE, 3, {GEO_TYPE_SLOPE, GEO_TYPE_EQUATION, GEO_TYPE_NAME}},
    {GEO_CATEGORY_CIRCLE,
     5,
     {GEO_TYPE_RADIUS, GEO_TYPE_CIRCUMFERENCE, GEO_TYPE_AREA, GEO_TYPE_EQUATION, GEO_TYPE_NAME}},
    {GEO_CATEGORY_ELLIPSE,
     4,
     {GEO_TYPE_CIRCUMFERENCE, GEO_TYPE_AREA, GEO_TYPE_EQUATION, GEO_TYPE_NAME}},
    {GEO_CATEGORY_POINT, 2, {GEO_TYPE_COORDINATES, GEO_TYPE_NAME}},
    {GEO_CATEGORY_FUNCTION, 1, {GEO_TYPE_FORMULA}},
    {GEO_CATEGORY_TWO_POINTS, 1, {GEO_TYPE_LENGTH}},
    {GEO_CATEGORY_ROTATION_IMAGE, 2, {GEO_TYPE_LENGTH, GEO_TYPE_ROTATION_ANGLE}},
    {GEO_CATEGORY_DILATION_IMAGE, 2, {GEO_TYPE_LENGTH, GEO_TYPE_DILATION_FACTOR}},
    {GEO_CATEGORY_POINT_AND_LINEAR, 2, {GEO_TYPE_LENGTH, GEO_TYPE_INCIDENCE}},
    {GEO_CATEGORY_POINT_AND_CURVE, 1, {GEO_TYPE_INCIDENCE}},
    {GEO_CATEGORY_TWO_SEGMENTS,
     4,
     {GEO_TYPE_ANGLE, GEO_TYPE_SUPPLEMENT, GEO_TYPE_CONGRUENCE, GEO_TYPE_LENGTH}},
    {GEO_CATEGORY_SEGMENTS_SHARING_AN_END,
     4,
     {GEO_TYPE_ANGLE, GEO_TYPE_SUPPLEMENT, GEO_TYPE_CONGRUENCE, GEO_TYPE_LENGTH}},
    {GEO_CATEGORY_TWO_LINES, 3, {GEO_TYPE_ANGLE, GEO_TYPE_SUPPLEMENT, GEO_TYPE_LENGTH}},
    {GEO_CATEGORY_LINE_AND_CIRCLE, 2, {GEO_TYPE_TANGENCY, GEO_TYPE_LENGTH}},
    {GEO_CATEGORY_POLYGON, 2, {GEO_TYPE_PERIMETER, GEO_TYPE_AREA}},
    {GEO_CATEGORY_MEASUREMENT, 1, {GEO_TYPE_NAME}},
    {GEO_CATEGORY_EXPRESSION, 2, {GEO_TYPE_NAME, GEO_TYPE_EXPRESSION}},
    {GEO_CATEGORY_ANNOTATION, 1, {GEO_TYPE_TEXT}},
    {GEO_CATEGORY_LINE_AND_CONIC, 1, {GEO_TYPE_TANGENCY}},
};

// The range takes in each code from 1 to 8, so a new type numbered inside it becomes a value
// without being named here.
bool is_value_code(uint16_t code) {
    return (code >= GEO_TYPE_COORDINATES && code <= GEO_TYPE_CIRCUMFERENCE) ||
           code == GEO_TYPE_ANGLE || code == GEO_TYPE_SUPPLEMENT || code == GEO_TYPE_PERIMETER;
}

bool is_test_code(uint16_t code) {
    return code == GEO_TYPE_TANGENCY || code == GEO_TYPE_INCIDENCE || code == GEO_TYPE_CONGRUENCE;
}

}  // namespace

int32_t geo_measure_choices(int32_t category, const uint16_t** codes) {
    for (const Choices& c : kChoices) {
        if (c.category != category) continue;
        // The caller gets a pointer into the constant table, valid for the whole run and not to be
        // freed.
        if (codes != nullptr) *codes = c.codes;
        return c.count;
    }
    if (codes != nullptr) *codes = nullptr;
    return 0;
}

// For a line, GEO_TYPE_NAME gives 2. A category without a row has no codes, so the loop is skipped
// and the answer is -1.
int32_t geo_measure_choice_index(int32_t category, uint16_t code) {
    const uint16_t* codes = nullptr;
    const int32_t n = geo_measure_choices(category, &codes);
    for (int32_t i = 0; i < n; ++i) {
        if (codes[i] == code) return i;
    }
    return -1;
}

// Fills the array from the front and needs at most its four places: the length of a segment in an
// animated document gives lock, unlock, paste and add table. The perimeter of a polygon gives
// paste, and add table if animated. A name belongs to no group and gives 0.
int32_t geo_measure_actions(int32_t items[GEO_ACTIONS_MAX], uint16_t code, int32_t category,
                            GeometrySelection* selection, GeometryDocument& document) {
    int32_t n = 0;
    if (selection == nullptr) return 0;
    const bool animated = geo_anim_count(document.animation) > 0;
    // Set for the equation of anything but a vector; it keeps lock, unlock and the table off the
    // list.
    const bool components = code == GEO_TYPE_EQUATION && category != GEO_CATEGORY_VECTOR;
    if (is_value_code(code)) {
        if (category != GEO_CATEGORY_POLYGON && category != GEO_CATEGORY_ELLIPSE && !components) {
            items[n++] = GEO_ACTION_LOCK;
            items[n++] = GEO_ACTION_UNLOCK;
        }
        items[n++] = GEO_ACTION_PASTE;
        if (animated && !components) items[n++] = GEO_ACTION_ADD_TABLE;
    } else if (is_test_code(code)) {
        GeoValueText text{};
        selection->value_text(text, code);
        // The outcome of the test is read back from its text, so this works only while the
        // selection writes its "No" from the same message in the same language.
        if (std::strcmp(text.text, geo_sel_message(kMsgNo)) != 0) {
            items[n++] = GEO_ACTION_LOCK;
            items[n++] = GEO_ACTION_UNLOCK;
        } else {
            items[n++] = GEO_ACTION_YES;
        }
    } else if (code == GEO_TYPE_EXPRESSION && animated) {
        items[n++] = GEO_ACTION_ADD_TABLE;
    }
    return n;
}
