// The probability simulation's label pictures (see probsim_labels.h).
#include "apps/probsim/screens/probsim_labels.h"

#include <cstring>
#include <iterator>

#include "apps/probsim/screens/probsim_text.h"

namespace {

// Renders captions into function key label pictures and hands menus that use them to the function
// key system. Menu items refer to such a picture by a negative label, -n for entry n of a caption
// table. probsim_menu_prepare copies the menu and sets the pictures, after which the level is
// registered, opened and drawn in that order. Chinese captions are used, where an entry has one,
// when the current text table is Chinese.
constexpr uint32_t GB_CODE_PAGE = 936;

struct LabelCaption {
    const char* caption;
    const char* chinese;  // GB2312 where it differs; null for the same caption
    bool reversed;
};

// Entry n is at index n - 1 and menus name it by number, so inserting an entry in the middle
// shifts the labels after it.
constexpr LabelCaption kExperimentLabels[] = {
    {"TOSS", "\xCD\xB6\xD6\xC0", false},  // 1
    {"ROLL", "\xD6\xC0\xF7\xBB", false}, {"GRAB", "\xC3\xFE\xC8\xA1", false},
    {"SPIN", "\xD0\xFD\xD7\xAA", false}, {"DRAW", "\xB3\xE9\xC5\xC6", false},
    {"TRY", "\xCA\xD4\xD1\xE9", false},  {"+n", nullptr, false},  // 7
    {"TOSS", "\xCD\xB6\xD6\xC0", true},                           // 8
    {"ROLL", "\xD6\xC0\xF7\xBB", true},  {"SPIN", "\xD0\xFD\xD7\xAA", true},
    {"GRAB", "\xC3\xFE\xC8\xA1", true},  {"DRAW", "\xB3\xE9\xC5\xC6", true},
    {"RAND", "\xCB\xE6\xBB\xFA", true},  // 13
};

// The label number is not the number shown: label 3 reads "1" and label 11 reads "12".
constexpr LabelCaption kSettingsLabels[] = {
    {"ADV", "\xB8\xDF\xBC\xB6", true},  // 1
    {"Last", "\xD7\xEE\xBA\xF3", false},
    {"1", nullptr, false},  // 3
    {"2", nullptr, false},
    {"3", nullptr, false},
    {"4", nullptr, false},
    {"5", nullptr, false},
    {"6", nullptr, false},
    {"7", nullptr, false},
    {"8", nullptr, false},  // 10
    {"12", nullptr, false},
    {"20", nullptr, false},
    {"50", nullptr, false},
    {"32", nullptr, false},
    {"52", nullptr, false},  // 15
};

bool get_bit(const uint8_t* picture, int32_t x, int32_t y) {
    // Eight pixels to a byte, the leftmost in the high bit: x = 10 is byte 1 of its row, mask
    // 0x20.
    return (picture[y * (FKEY_LABEL_WIDTH / 8) + x / 8] & (0x80 >> (x % 8))) != 0;
}

void flip_bit(uint8_t* picture, int32_t x, int32_t y) {
    picture[y * (FKEY_LABEL_WIDTH / 8) + x / 8] ^= static_cast<uint8_t>(0x80 >> (x % 8));
}

// Fills the inside of the label's tab (between the frame's sides on every row below its top
// edge) so that the caption reads white on black.
void reverse_inside(uint8_t* picture) {
    uint8_t frame[FKEY_LABEL_BYTES];
    // A frame without caption is drawn apart, so the sides are found without taking caption pixels
    // for them.
    fkey_label_frame(frame);
    for (int32_t y = 0; y < FKEY_LABEL_HEIGHT; ++y) {
        int32_t left = -1;
        int32_t right = -1;
        for (int32_t x = 0; x < FKEY_LABEL_WIDTH; ++x) {
            if (!get_bit(frame, x, y)) continue;
            if (left < 0) left = x;
            right = x;
        }
        if (left < 0 || right - left < 2) continue;  // the top edge itself
        // The sides themselves are left out. Flipping rather than setting turns caption pixels
        // white as the empty ones go black.
        for (int32_t x = left + 1; x < right; ++x) flip_bit(picture, x, y);
    }
}

}  // namespace

const char* probsim_label_caption(ProbLabelSet set, int32_t n, bool* reversed,
                                  uint32_t* code_page) {
    const LabelCaption* table = set == PROB_LABELS_EXPERIMENT ? kExperimentLabels : kSettingsLabels;
    const int32_t count = set == PROB_LABELS_EXPERIMENT
                              ? static_cast<int32_t>(std::size(kExperimentLabels))
                              : static_cast<int32_t>(std::size(kSettingsLabels));
    *reversed = false;
    *code_page = 0;
    if (n < 1 || n > count) return nullptr;
    const LabelCaption& label = table[n - 1];
    *reversed = label.reversed;
    if (label.chinese != nullptr && probsim_current_table() == PROB_TEXT_CHINESE) {
        *code_page = GB_CODE_PAGE;
        return label.chinese;
    }
    return label.caption;
}

bool probsim_label_picture(ProbLabelSet set, int32_t n, uint8_t* out) {
    std::memset(out, 0, FKEY_LABEL_BYTES);
    bool reversed = false;
    uint32_t code_page = 0;
    const char* caption = probsim_label_caption(set, n, &reversed, &code_page);
    if (caption == nullptr) return false;
    fkey_label_render(caption, out, code_page);
    // Reversal flips what is already drawn, so it must follow the rendering.
    if (reversed) reverse_inside(out);
    return true;
}

FkeyMenu probsim_blank_menu() {
    FkeyMenu m{};
    for (FkeyMenuItem& item : m.items) item = probsim_item_empty();
    return m;
}

void probsim_menu_level_open(ProbMenuLevel& /*level*/, const FkeyMenu& menu, ProbLabelSet set,
                             FkeyMenu& storage) {
    (void)probsim_menu_prepare(menu, set, storage);
    fkey_register_menu(0, &storage);
    fkey_open_level(0);
    fkey_draw_bar();
}

void probsim_menu_level_close(ProbMenuLevel& level) {
    fkey_close_level();
    level.kept.give_back();
}

const FkeyMenuItem* probsim_menu_prepare(const FkeyMenu& menu, ProbLabelSet set, FkeyMenu& out) {
    out = menu;
    // The result points into the caller's menu, not into out, so it is valid just while that menu
    // lives; null when there is no next-page item.
    const FkeyMenuItem* next = nullptr;
    for (const FkeyMenuItem& item : menu.items) {
        // The end marker is tested before the sign, so that it is never taken for a picture
        // number.
        if (item.label == FKEY_LABEL_END) break;
        if (item.label < 0) {
            uint8_t picture[FKEY_LABEL_BYTES];
            if (probsim_label_picture(set, -item.label, picture)) {
                fkey_set_user_label(-item.label, picture);
            }
        }
        if (item.kind == FKEY_KIND_NEXT_PAGE && next == nullptr) next = &item;
    }
    return next;
}
