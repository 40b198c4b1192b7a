// The add-in's function-key labels (see elem_labels.h).
#include "apps/periodic/screens/elem_labels.h"

#include "sysui/fkey_menu.h"
#include "sysui/messages.h"

namespace {

// Turns an ElemLabel into the number, menu code and one-bit picture that the function-key bar
// works with. All of the lookups go through art() into one constant table, so a label's number,
// its negated code and its lettering stay in step. Registration draws a label into a local buffer
// and hands it over under its number. The language is read while a picture is drawn, so the choice
// of lettering is settled at that moment.
struct LabelArt {
    ElemLabel label;
    int32_t number;
    const char* latin;
    const char* chinese;  // GB text; null: the Latin lettering in both sets
    bool framed;
};

// Entries are found by label, not by position, so they may be reordered except for the first,
// which art() falls back on. Numbers need not be unique: NAME and KEEP both carry 5, so number and
// code cannot tell them apart.
constexpr LabelArt kLabels[] = {
    {ElemLabel::INITIAL, 2, "INITIAL", "\xB3\xF5\xCA\xBC\xBB\xAF", true},
    {ElemLabel::ALL_INIT, 3, "ALL-INIT", "\xC8\xAB\xB3\xF5\xCA\xBC", true},
    {ElemLabel::INITIAL_TAB, 4, "INITIAL", "\xB3\xF5\xCA\xBC\xBB\xAF", false},
    {ElemLabel::NAME, 5, "NAME", "\xC3\xFB\xB3\xC6", true},
    {ElemLabel::KEEP, 5, "KEEP", "\xCA\xD5\xB2\xD8", true},
    {ElemLabel::WEIGHT, 6, "WEIGHT", "\xD4\xAD\xD7\xD3\xC1\xBF", true},
    {ElemLabel::SERIES, 7, "SERIES", "\xCF\xB5\xC1\xD0", false},
    {ElemLabel::TRANS, 8, "TRANS", "\xB9\xFD\xB6\xC9", true},
    {ElemLabel::A_METAL, 9, "A.METAL", "\xBC\xEE\xBD\xF0\xCA\xF4", true},
    {ElemLabel::EDIT, 10, "EDIT", "\xB1\xE0\xBC\xAD", true},
    {ElemLabel::A_EARTH, 11, "A.EARTH", "\xBC\xEE\xCD\xC1", true},
    {ElemLabel::HALOGEN, 12, "HALOGEN", "\xC2\xB1\xCB\xD8", true},
    {ElemLabel::N_GAS, 13, "N.GAS", "\xCF\xA1\xD3\xD0\xC6\xF8\xCC\xE5", true},
    {ElemLabel::LARGE, 14, "LARGE", "\xB7\xC5\xB4\xF3", true},
    {ElemLabel::R_EARTH, 15, "R.EARTH", "\xCF\xA1\xCD\xC1", true},
    {ElemLabel::NUMBER, 16, "No.", "\xD0\xF2\xBA\xC5", true},
    {ElemLabel::SYMBOL, 17, "SYMBOL", "\xB7\xFB\xBA\xC5", true},
    {ElemLabel::RESET, 18, "RESET", "\xB8\xB4\xCE\xBB", true},
    // "1", the two-headed arrow, "[1]".
    {ElemLabel::BRACKETS, 20, "1\xE6\x99[1]", nullptr, true},
};

const LabelArt& art(ElemLabel label) {
    for (const LabelArt& a : kLabels) {
        if (a.label == label) return a;
    }
    return kLabels[0];
}

constexpr uint32_t kCodePageGb = 936;
constexpr int32_t kRowBytes = FKEY_LABEL_WIDTH / 8;

bool bit(const uint8_t* picture, int32_t x, int32_t y) {
    // The leftmost pixel is the high bit: x = 10 reads byte 1 of the row, shifted right by 5.
    return (picture[y * kRowBytes + x / 8] >> (7 - x % 8)) & 1;
}

// Closes the tab's open bottom: a line along the last row between its two sides.
void close_frame(uint8_t* picture) {
    const int32_t last = FKEY_LABEL_HEIGHT - 1;
    int32_t left = -1;
    int32_t right = -1;
    for (int32_t x = 0; x < FKEY_LABEL_WIDTH; ++x) {
        if (!bit(picture, x, last)) continue;
        if (left < 0) left = x;
        right = x;
    }
    // With no set pixel in the last row, left stays -1 and the picture is left unchanged.
    for (int32_t x = left; left >= 0 && x <= right; ++x) {
        picture[last * kRowBytes + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    }
}

}  // namespace

int32_t elem_label_number(ElemLabel label) {
    return art(label).number;
}

int16_t elem_label_code(ElemLabel label) {
    return static_cast<int16_t>(-art(label).number);
}

void elem_label_picture(ElemLabel label, uint8_t* out) {
    const LabelArt& a = art(label);
    // An entry without Chinese text must also drop the GB code page, so both choices below hang on
    // this one flag.
    const bool chinese = msg_current_language() == MSG_LANG_CHINESE && a.chinese != nullptr;
    fkey_label_render(chinese ? a.chinese : a.latin, out, chinese ? kCodePageGb : 0);
    if (a.framed) close_frame(out);
}

void elem_labels_register(const ElemLabel* labels, int count) {
    for (int i = 0; i < count; ++i) {
        uint8_t picture[FKEY_LABEL_BYTES] = {};
        elem_label_picture(labels[i], picture);
        fkey_set_user_label(elem_label_number(labels[i]), picture);
    }
}
