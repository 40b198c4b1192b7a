// The settings screen (see probsim_settings_screen.h).
#include "apps/probsim/screens/probsim_settings_screen.h"

#include <cstring>
#include <iterator>

#include "apps/probsim/model/probsim_random.h"
#include "apps/probsim/screens/probsim_adv.h"
#include "apps/probsim/screens/probsim_labels.h"
#include "apps/probsim/screens/probsim_popups.h"
#include "apps/probsim/screens/probsim_text.h"
#include "base/display.h"
#include "base/host.h"
#include "sysui/key_wait.h"
#include "sysui/text.h"

namespace {

constexpr KeyMask SETTINGS_KEY_MASK = 0xF7;  // the SHIFT menu off too
constexpr int32_t MENU_PAGE_1 = 0;
constexpr int32_t MENU_PAGE_2 = 1;
// Also the page height for scrolling: move_selection keeps the selected row inside a window of
// this many rows, and draw_list paints no more than that.
constexpr int VISIBLE_ROWS = 6;  // lines 2..7
constexpr int32_t FIRST_ROW_LINE = 2;
constexpr int32_t COLON_COLUMN = 13;
constexpr int32_t VALUE_COLUMN = 14;
// Must be at least as large as the longest row list. kRandomRows already has eight entries, and
// probsim_settings_rows copies into SettingsList::rows without checking the room.
constexpr int MAX_ROWS = 8;
constexpr uint16_t SPINNER_WEIGHT = 1;
constexpr uint16_t MARBLE_COUNT = 10;
constexpr uint16_t DICE_WEIGHT = 1;

// System label codes of the rows' menus.
constexpr int16_t LABEL_INITIAL = 95;
constexpr int16_t LABEL_EDIT = 389;
constexpr int16_t LABEL_ON = 17;
constexpr int16_t LABEL_OFF = 18;
constexpr int16_t LABEL_NEXT = 6;

// The number popups of the rows.
constexpr ProbNumberSpec kAttemptsSpec{PM_POPUP_ATTEMPTS, 0, "[1~999]", 10, 1, 999};
// The limits only bound each end by itself. Start 50 with end 10 passes both popups, so
// probsim_settings_edit compares the two ends afterwards. Both limits stay below 256, so the
// values fit the uint8_t fields they are cast to.
constexpr ProbNumberSpec kRangeStartSpec{PM_RANGE_START, 0, "[0~98]", 9, 0, 98};
constexpr ProbNumberSpec kRangeEndSpec{PM_RANGE_END, 0, "[1~99]", 9, 1, 99};
constexpr ProbNumberSpec kSeedSpec{PM_RANDOM_SEED, 0, "[1~99999]", 11, 1, 99999};

// The rows after the title, by experiment.
constexpr ProbSettingsRow kCoinRows[] = {PROB_ROW_ATTEMPTS,  PROB_ROW_COUNT,   PROB_ROW_MAX_SCALE,
                                         PROB_ROW_ANIMATION, PROB_ROW_REFRESH, PROB_ROW_SEED};
constexpr ProbSettingsRow kDiceRows[] = {PROB_ROW_ATTEMPTS,  PROB_ROW_COUNT,     PROB_ROW_SIDES,
                                         PROB_ROW_MAX_SCALE, PROB_ROW_ANIMATION, PROB_ROW_REFRESH,
                                         PROB_ROW_SEED};
constexpr ProbSettingsRow kMarbleRows[] = {
    PROB_ROW_ATTEMPTS,  PROB_ROW_COUNT,   PROB_ROW_REPLACEMENT, PROB_ROW_MAX_SCALE,
    PROB_ROW_ANIMATION, PROB_ROW_REFRESH, PROB_ROW_SEED};
constexpr ProbSettingsRow kCardRows[] = {
    PROB_ROW_ATTEMPTS,  PROB_ROW_COUNT,   PROB_ROW_DECK_SIZE, PROB_ROW_REPLACEMENT,
    PROB_ROW_ANIMATION, PROB_ROW_REFRESH, PROB_ROW_SEED};
constexpr ProbSettingsRow kRandomRows[] = {
    PROB_ROW_ATTEMPTS, PROB_ROW_COUNT,     PROB_ROW_RANGE_START, PROB_ROW_RANGE_END,
    PROB_ROW_REPEAT,   PROB_ROW_ANIMATION, PROB_ROW_REFRESH,     PROB_ROW_SEED};

// The registered menus (the table keeps the pointers).
FkeyMenu page_menus[2];

constexpr FkeyMenuItem control(int16_t label, int32_t code) {
    return probsim_item(label, code);
}

// Gates both the advanced key on the title's menu and its handling in the screen loop, so the two
// agree on which experiments have that screen. Cards and random numbers have none.
bool has_weights(int e) {
    return e == PROB_COIN || e == PROB_DICE || e == PROB_SPINNER || e == PROB_MARBLE;
}

// Counts both ends, with the start kept in set.size: 1 to 6 gives 6 - 1 + 1 = 6, and equal ends
// give 1. With repeats off this is the largest count that can be drawn without using a number
// twice.
int32_t range_size(const ProbExperimentSettings& set) {
    return set.range_end - set.size + 1;
}

// The counts a row offers, by experiment.
void count_range(int e, int* low, int* high) {
    // Used both to build the count row's menu and to check the code that comes back from it, so a
    // change here moves the keys and the accepted values together. Coin, dice and card share the
    // default of 1 to 3.
    switch (e) {
        case PROB_SPINNER:
            *low = 2;
            *high = 8;
            break;
        case PROB_MARBLE:
            *low = 2;
            *high = PROB_MARBLE_TYPES;
            break;
        case PROB_RANDOM:
            *low = 1;
            *high = 6;
            break;
        default:
            *low = 1;
            *high = 3;
            break;
    }
}

// The experiment matters only for the count row, whose wording differs in each one. The other rows
// read the same everywhere, and a row without its own case gets the settings title.
int32_t row_label(int e, ProbSettingsRow row) {
    switch (row) {
        case PROB_ROW_ATTEMPTS:
            return PM_ATTEMPTS;
        case PROB_ROW_COUNT:
            switch (e) {
                case PROB_COIN:
                    return PM_COINS;
                case PROB_DICE:
                    return PM_DICE;
                case PROB_SPINNER:
                    return PM_SECTIONS;
                case PROB_MARBLE:
                    return PM_MARBLE_TYPES;
                case PROB_CARD:
                    return PM_DECKS;
                default:
                    return PM_NUMBERS_GEN;
            }
        case PROB_ROW_SIDES:
            return PM_DIE_SIDES;
        case PROB_ROW_DECK_SIZE:
            return PM_DECK_SIZE;
        case PROB_ROW_RANGE_START:
            return PM_RANGE_START;
        case PROB_ROW_RANGE_END:
            return PM_RANGE_END;
        case PROB_ROW_REPLACEMENT:
            return PM_REPLACEMENT;
        case PROB_ROW_REPEAT:
            return PM_REPEAT;
        case PROB_ROW_MAX_SCALE:
            return PM_MAX_SCALE;
        case PROB_ROW_ANIMATION:
            return PM_ANIMATION;
        case PROB_ROW_REFRESH:
            return PM_REFRESH_FREQ;
        case PROB_ROW_SEED:
            return PM_RANDOM_SEED;
        default:
            return PM_SETTINGS;
    }
}

// ---- Painters

void print_switch(int32_t line, uint8_t on) {
    // The field is cleared first so that nothing of a longer earlier text stays behind a shorter
    // one.
    probsim_clear_field(VALUE_COLUMN, line, TEXT_COLUMNS - VALUE_COLUMN);
    probsim_print_msg(line, VALUE_COLUMN, on != 0 ? PM_ON : PM_OFF);
}

// Reads the working copy, so the list shows edits that are not yet committed. The whole line is
// cleared first because scrolling can put a different row on the same line.
void paint_row(int e, const ProbSettingsWork& work, ProbSettingsRow row, int32_t line) {
    probsim_clear_field(1, line, TEXT_COLUMNS - 1);
    probsim_print_msg(line, 1, row_label(e, row));
    static constexpr uint8_t kColon[] = ":";
    probsim_print_at(COLON_COLUMN, line, kColon);
    const ProbExperimentSettings& set = work.settings;
    switch (row) {
        case PROB_ROW_ATTEMPTS:
            probsim_print_setting_value(line, static_cast<int32_t>(set.attempts));
            break;
        case PROB_ROW_COUNT:
            probsim_print_setting_value(line, set.count);
            break;
        // These three rows share set.size: sides for dice, cards in the deck for cards, and the
        // start of the range for random numbers. No experiment's list holds two of them, so the
        // meanings do not collide within one record.
        case PROB_ROW_SIDES:
        case PROB_ROW_DECK_SIZE:
        case PROB_ROW_RANGE_START:
            probsim_print_setting_value(line, set.size);
            break;
        case PROB_ROW_RANGE_END:
            probsim_print_setting_value(line, set.range_end);
            break;
        // Both rows show the same flag, set.replacement. For random numbers a nonzero value means
        // that numbers may repeat.
        case PROB_ROW_REPLACEMENT:
        case PROB_ROW_REPEAT:
            print_switch(line, set.replacement);
            break;
        case PROB_ROW_MAX_SCALE:
            print_switch(line, set.max_scale);
            break;
        case PROB_ROW_ANIMATION:
            print_switch(line, set.animation);
            break;
        case PROB_ROW_REFRESH:
            // Zero is not a number here but the choice "last", so it is printed as a word.
            // edit_refresh stores it for PROB_SET_REFRESH_LAST.
            if (set.refresh == 0) {
                probsim_clear_field(VALUE_COLUMN, line, TEXT_COLUMNS - VALUE_COLUMN);
                probsim_print_msg(line, VALUE_COLUMN, PM_LAST);
            } else {
                probsim_print_setting_value(line, set.refresh);
            }
            break;
        case PROB_ROW_SEED:
            probsim_print_setting_value(line, static_cast<int32_t>(work.seed));
            break;
        default:
            break;
    }
}

// ---- Menus

FkeyMenu row_menu(int e, const ProbSettingsWork& work, ProbSettingsRow row, FkeyMenu* page2) {
    // Both pages start blank, so a row that needs one page leaves nothing on the second from the
    // row before it. Just the count row fills page 2, and only when it offers more than six
    // values.
    FkeyMenu m = probsim_blank_menu();
    *page2 = probsim_blank_menu();
    switch (row) {
        case PROB_ROW_TITLE:
            if (has_weights(e)) m.items[0] = control(PL_ADV, PROB_SET_ADVANCED);
            m.items[5] = control(LABEL_INITIAL, PROB_SET_DEFAULTS);
            break;
        case PROB_ROW_ATTEMPTS:
        case PROB_ROW_RANGE_START:
        case PROB_ROW_RANGE_END:
        case PROB_ROW_SEED:
            m.items[0] = control(LABEL_EDIT, PROB_SET_EDIT);
            break;
        case PROB_ROW_COUNT: {
            int low = 1;
            int high = 3;
            count_range(e, &low, &high);
            // At most five counts go into the first slots, because the sixth is either the last
            // count or the key to the next page. For the spinner's 2 to 8, slots 0 to 4 hold 2 to
            // 6.
            for (int n = low, slot = 0; n <= high && slot < 5; ++n, ++slot) {
                m.items[slot] = control(probsim_digit_label(n), PROB_SET_VALUE_1 + n - 1);
            }
            // With exactly six counts, as for random numbers 1 to 6, the last one takes the sixth
            // slot and no second page is needed.
            if (high - low + 1 == 6) {
                m.items[5] = control(probsim_digit_label(high), PROB_SET_VALUE_1 + high - 1);
            } else if (high - low + 1 > 6) {
                // Sections 7 and 8 on the second page.
                m.items[5] = FkeyMenuItem{LABEL_NEXT, FKEY_KIND_NEXT_PAGE, MENU_PAGE_2};
                // Goes on where the five slots of page 1 stopped: the spinner's low of 2 gives n =
                // 7, so 7 and 8 land in slots 0 and 1. The last slots of the two pages point at
                // each other.
                for (int n = low + 5, slot = 0; n <= high; ++n, ++slot) {
                    page2->items[slot] = control(probsim_digit_label(n), PROB_SET_VALUE_1 + n - 1);
                }
                page2->items[5] = FkeyMenuItem{LABEL_NEXT, FKEY_KIND_NEXT_PAGE, MENU_PAGE_1};
            }
            break;
        }
        case PROB_ROW_SIDES:
            // Single digits reuse the value codes, where n has the code PROB_SET_VALUE_1 + n - 1,
            // so 4 sides is + 3. The sizes 12 and 20 have codes of their own; edit_sides has to
            // map the same set.
            m.items[0] = control(probsim_digit_label(4), PROB_SET_VALUE_1 + 3);
            m.items[1] = control(probsim_digit_label(6), PROB_SET_VALUE_1 + 5);
            m.items[2] = control(probsim_digit_label(8), PROB_SET_VALUE_1 + 7);
            m.items[3] = control(PL_12, PROB_SET_SIDES_12);
            m.items[4] = control(PL_20, PROB_SET_SIDES_20);
            break;
        case PROB_ROW_DECK_SIZE:
            m.items[0] = control(PL_32, PROB_SET_DECK_32);
            m.items[1] = control(PL_52, PROB_SET_DECK_52);
            break;
        case PROB_ROW_REPEAT:
            m.items[0] = control(LABEL_ON, PROB_SET_ON);
            // Off is offered only while the range has enough different numbers. For 1 to 5 with a
            // count of 6, the size 5 is below 6 and the slot stays blank. probsim_settings_edit
            // makes the same test when the code arrives.
            if (range_size(work.settings) >= work.settings.count) {
                m.items[1] = control(LABEL_OFF, PROB_SET_OFF);
            }
            break;
        case PROB_ROW_REPLACEMENT:
        case PROB_ROW_MAX_SCALE:
        case PROB_ROW_ANIMATION:
            m.items[0] = control(LABEL_ON, PROB_SET_ON);
            m.items[1] = control(LABEL_OFF, PROB_SET_OFF);
            break;
        case PROB_ROW_REFRESH:
            m.items[0] = control(probsim_digit_label(1), PROB_SET_VALUE_1);
            // The code for 20 sides also serves as the refresh value 20. That works because codes
            // are interpreted by the selected row, so edit_sides and edit_refresh never compete
            // for it.
            m.items[1] = control(PL_20, PROB_SET_SIDES_20);
            m.items[2] = control(PL_50, PROB_SET_REFRESH_50);
            m.items[3] = control(PL_LAST, PROB_SET_REFRESH_LAST);
            break;
        default:
            break;
    }
    return m;
}

// Rebuilds both pages from the working copy and registers them under fixed page numbers. The
// prepared menus live in page_menus rather than on the stack because the registered pointers are
// used after this function returns.
void register_row_menu(int e, const ProbSettingsWork& work, ProbSettingsRow row) {
    FkeyMenu page2{};
    const FkeyMenu page1 = row_menu(e, work, row, &page2);
    (void)probsim_menu_prepare(page1, PROB_LABELS_SETTINGS, page_menus[0]);
    (void)probsim_menu_prepare(page2, PROB_LABELS_SETTINGS, page_menus[1]);
    fkey_register_menu(MENU_PAGE_1, &page_menus[0]);
    fkey_register_menu(MENU_PAGE_2, &page_menus[1]);
    // Done after both pages are registered and before the bar is drawn, so the drawing starts from
    // the new root page and not from a second page opened for the previous row.
    fkey_back_to_level_root();
    fkey_draw_bar();
}

// ---- Editors

bool is_digit(KeyCode key, int is_char) {
    // The is_char flag is needed because control codes and characters arrive in the same KeyCode,
    // and a control code may have the same number as a digit.
    return is_char != 0 && key >= '0' && key <= '9';
}

// The number popup of a row for PROB_SET_EDIT or a digit; answers whether a number was given.
bool ask(const ProbNumberSpec& spec, KeyCode key, int is_char, int32_t* value) {
    // Two ways lead into the popup: the edit key, and a typed digit. The digit is handed on as the
    // first key, while the edit key passes 0. Other keys return before the popup opens and leave
    // *value alone.
    if (!is_digit(key, is_char) && (is_char != 0 || key != PROB_SET_EDIT)) return false;
    return probsim_number_popup(value, spec, is_char != 0 ? key : 0) == PROB_ANSWER_CONFIRMED;
}

// Fills the entire block, not just the entries in use, so entries that a larger count brings in
// also start with the same weight.
void fill_weights(ProbWeightBlock& block, uint16_t weight) {
    for (uint16_t& w : block.w) w = weight;
}

int edit_count(ProbSimState& s, ProbSettingsWork& work, int32_t code) {
    const int e = s.screen;
    int low = 1;
    int high = 3;
    count_range(e, &low, &high);
    // Inverts the menu's coding: PROB_SET_VALUE_1 + 2 gives 3. This relies on the value codes
    // being consecutive. Codes outside the experiment's range are not for this row and change
    // nothing.
    const int n = code - PROB_SET_VALUE_1 + 1;
    if (n < low || n > high) return PROB_EDIT_NOT_MINE;
    ProbExperimentSettings& set = work.settings;
    // Without repeats, a count above the size of the range could not be drawn. With 1 to 4 and
    // repeats off, choosing 5 is refused because 4 < 5, and the old count stays.
    if (e == PROB_RANDOM && set.replacement == 0 && range_size(set) < n) return PROB_EDIT_REFUSED;
    set.count = static_cast<uint8_t>(n);
    // A new number of sections or marble types makes the old weights meaningless, so they go back
    // to equal values. This writes straight into the state, not into work; the screen's
    // weights_backup is what allows it to be undone.
    if (e == PROB_SPINNER) fill_weights(s.weights[e], SPINNER_WEIGHT);
    if (e == PROB_MARBLE) fill_weights(s.weights[e], MARBLE_COUNT);
    return PROB_EDIT_CHANGED;
}

int edit_sides(ProbSimState& s, ProbSettingsWork& work, int32_t code) {
    int sides = 0;
    switch (code) {
        case PROB_SET_VALUE_1 + 3:
            sides = 4;
            break;
        case PROB_SET_VALUE_1 + 5:
            sides = 6;
            break;
        case PROB_SET_VALUE_1 + 7:
            sides = 8;
            break;
        case PROB_SET_SIDES_12:
            sides = 12;
            break;
        case PROB_SET_SIDES_20:
            sides = 20;
            break;
        default:
            return PROB_EDIT_NOT_MINE;
    }
    work.settings.size = static_cast<uint8_t>(sides);
    // The weights belonged to the old number of faces, so they are evened out again, even when the
    // same number of sides is chosen. As in edit_count, the state itself is changed.
    fill_weights(s.weights[PROB_DICE], DICE_WEIGHT);
    return PROB_EDIT_CHANGED;
}

int edit_switch(uint8_t* value, int32_t code) {
    // The test comes before the write, so a code meant for something else leaves the switch as it
    // was.
    if (code != PROB_SET_ON && code != PROB_SET_OFF) return PROB_EDIT_NOT_MINE;
    *value = code == PROB_SET_ON ? 1 : 0;
    return PROB_EDIT_CHANGED;
}

int edit_refresh(ProbExperimentSettings& set, int32_t code) {
    switch (code) {
        case PROB_SET_VALUE_1:
            set.refresh = 1;
            return PROB_EDIT_CHANGED;
        case PROB_SET_SIDES_20:
            set.refresh = 20;
            return PROB_EDIT_CHANGED;
        case PROB_SET_REFRESH_50:
            set.refresh = 50;
            return PROB_EDIT_CHANGED;
        case PROB_SET_REFRESH_LAST:
            set.refresh = 0;
            return PROB_EDIT_CHANGED;
        default:
            return PROB_EDIT_NOT_MINE;
    }
}

}  // namespace

// The caller supplies the array and gets the number of entries written, without the title. The
// coin list is preset and also serves the spinner and any experiment without its own case.
int probsim_settings_rows(int experiment, ProbSettingsRow* rows) {
    const ProbSettingsRow* list = kCoinRows;
    int count = static_cast<int>(std::size(kCoinRows));
    switch (experiment) {
        case PROB_DICE:
            list = kDiceRows;
            count = static_cast<int>(std::size(kDiceRows));
            break;
        case PROB_SPINNER:
            break;  // as the coin toss
        case PROB_MARBLE:
            list = kMarbleRows;
            count = static_cast<int>(std::size(kMarbleRows));
            break;
        case PROB_CARD:
            list = kCardRows;
            count = static_cast<int>(std::size(kCardRows));
            break;
        case PROB_RANDOM:
            list = kRandomRows;
            count = static_cast<int>(std::size(kRandomRows));
            break;
        default:
            break;
    }
    for (int i = 0; i < count; ++i) rows[i] = list[i];
    return count;
}

// Applies one key to the selected row. PROB_EDIT_CHANGED means a value was stored, even an equal
// one; PROB_EDIT_REFUSED means it would break the range rules; PROB_EDIT_NOT_MINE covers foreign
// keys and abandoned popups. In the last two cases the record is unchanged.
int probsim_settings_edit(ProbSimState& s, ProbSettingsWork& work, ProbSettingsRow row, KeyCode key,
                          int is_char) {
    ProbExperimentSettings& set = work.settings;
    int32_t value = 0;
    if (is_char != 0 && !is_digit(key, is_char)) return PROB_EDIT_NOT_MINE;
    switch (row) {
        case PROB_ROW_ATTEMPTS:
            value = static_cast<int32_t>(set.attempts);
            if (!ask(kAttemptsSpec, key, is_char, &value)) return PROB_EDIT_NOT_MINE;
            set.attempts = static_cast<uint32_t>(value);
            return PROB_EDIT_CHANGED;
        case PROB_ROW_RANGE_START:
            value = set.size;
            if (!ask(kRangeStartSpec, key, is_char, &value)) return PROB_EDIT_NOT_MINE;
            // Checked against the current end before storing, so start <= end holds. Without
            // repeats the range must also hold set.count numbers: with end 10 and count 3, start 8
            // passes (10 - 8 + 1 = 3) and start 9 is refused.
            if (set.range_end < value ||
                (set.replacement == 0 && set.range_end - value + 1 < set.count)) {
                return PROB_EDIT_REFUSED;
            }
            set.size = static_cast<uint8_t>(value);
            return PROB_EDIT_CHANGED;
        case PROB_ROW_RANGE_END:
            value = set.range_end;
            if (!ask(kRangeEndSpec, key, is_char, &value)) return PROB_EDIT_NOT_MINE;
            // Mirrors the check of the start row with the ends exchanged. To move a range past its
            // present limits, the user must therefore change the far end first: from 1 to 6, going
            // to 20 to 30 needs the end set to 30 before the start.
            if (value < set.size || (set.replacement == 0 && value - set.size + 1 < set.count)) {
                return PROB_EDIT_REFUSED;
            }
            set.range_end = static_cast<uint8_t>(value);
            return PROB_EDIT_CHANGED;
        case PROB_ROW_SEED:
            value = static_cast<int32_t>(work.seed);
            if (!ask(kSeedSpec, key, is_char, &value)) return PROB_EDIT_NOT_MINE;
            work.seed = static_cast<uint32_t>(value);
            return PROB_EDIT_CHANGED;
        default:
            break;
    }
    // The number rows have returned by now. The remaining rows take function keys only, so a digit
    // typed on them must not reach the comparisons with control codes.
    if (is_char != 0) return PROB_EDIT_NOT_MINE;
    switch (row) {
        case PROB_ROW_COUNT:
            return edit_count(s, work, key);
        case PROB_ROW_SIDES:
            return edit_sides(s, work, key);
        case PROB_ROW_DECK_SIZE:
            if (key != PROB_SET_DECK_32 && key != PROB_SET_DECK_52) return PROB_EDIT_NOT_MINE;
            set.size = key == PROB_SET_DECK_32 ? 32 : 52;
            return PROB_EDIT_CHANGED;
        case PROB_ROW_REPEAT:
            // The menu hides Off in this case, but the code is tested here as well so that the
            // rule does not depend on the menu. Switching repeats on needs no test.
            if (key == PROB_SET_OFF && range_size(set) < set.count) return PROB_EDIT_REFUSED;
            return edit_switch(&set.replacement, key);
        case PROB_ROW_REPLACEMENT:
            return edit_switch(&set.replacement, key);
        case PROB_ROW_MAX_SCALE:
            return edit_switch(&set.max_scale, key);
        case PROB_ROW_ANIMATION:
            return edit_switch(&set.animation, key);
        case PROB_ROW_REFRESH:
            return edit_refresh(set, key);
        default:
            return PROB_EDIT_NOT_MINE;
    }
}

namespace {

// The list's own state while the screen runs.
struct SettingsList {
    // Index 0 is the title and index r + 1 is row r, so selected counts from the title while
    // scroll counts from the first row after it. Mixing the two shifts the list by one line.
    ProbSettingsRow rows[MAX_ROWS + 1];  // the title first
    int count = 0;                       // lines: the title and the rows
    int selected = 0;
    int scroll = 0;  // the first row (after the title) shown on line 2
};

int32_t line_of(const SettingsList& list, int index) {
    return index == 0 ? 1 : FIRST_ROW_LINE + (index - 1 - list.scroll);
}

void draw_list(int e, const ProbSettingsWork& work, const SettingsList& list) {
    disp_fill_content(COLOR_WHITE);
    probsim_print_msg(1, 1, PM_SETTINGS);
    const int rows = list.count - 1;
    // Stops at the end of the list or of the window, whichever comes first. Seven dice rows with
    // scroll 0 show rows 0 to 5, and 0 + 6 < 7 turns on the mark for more below.
    for (int r = list.scroll; r < rows && r < list.scroll + VISIBLE_ROWS; ++r) {
        paint_row(e, work, list.rows[r + 1], FIRST_ROW_LINE + r - list.scroll);
    }
    probsim_print_scroll_marks(FIRST_ROW_LINE, FIRST_ROW_LINE + VISIBLE_ROWS - 1, list.scroll > 0,
                               list.scroll + VISIBLE_ROWS < rows);
    probsim_invert_line(line_of(list, list.selected));
    lcd_request_full_update();
}

void move_selection(SettingsList& list, int step) {
    // Adding list.count keeps the sum from going negative on a step up from the title. With eight
    // lines, (0 - 1 + 8) % 8 = 7 selects the last row.
    list.selected = (list.selected + step + list.count) % list.count;
    const int row = list.selected - 1;  // -1 for the title
    if (row < 0) {
        if (step > 0) list.scroll = 0;  // wrapped from the last row
        return;
    }
    // Scrolls only as far as needed to show the row. Wrapping to row 6 of the dice list gives 6 >=
    // 0 + 6, so scroll becomes 6 - 6 + 1 = 1 and the row appears on the bottom line.
    if (row < list.scroll) list.scroll = row;
    if (row >= list.scroll + VISIBLE_ROWS) list.scroll = row - VISIBLE_ROWS + 1;
}

// Decides whether leaving with EXIT or EXE needs a question. Settings and seed are compared
// between the working copy and the state, but for the weights the state holds the edited values
// and work the old ones.
bool differs(const ProbSimState& s, const ProbSettingsWork& work) {
    const int e = s.screen;
    return std::memcmp(&work.settings, &s.settings[e], sizeof work.settings) != 0 ||
           std::memcmp(&work.weights_backup, &s.weights[e], sizeof work.weights_backup) != 0 ||
           work.seed != s.seed;
}

// Undoes what was changed directly in the state. The edited settings and seed exist only in work
// and are dropped with it, so they need no restoring.
void restore_backups(ProbSimState& s, const ProbSettingsWork& work) {
    s.weights[s.screen] = work.weights_backup;
    std::memcpy(s.marbles_left, work.marbles_backup, sizeof s.marbles_left);
    std::memcpy(s.card_present, work.cards_backup, sizeof s.card_present);
}

// The weights are not copied because the edits already wrote them into the state. The settings
// record is stored before probsim_experiment_reset, so the reset runs with the new values in
// place.
void commit(ProbSimState& s, const ProbSettingsWork& work) {
    s.settings[s.screen] = work.settings;
    // Reseeding happens only when the seed was really changed; otherwise committing another
    // setting would restart the random sequence.
    if (work.seed != s.seed) {
        s.seed = work.seed;
        probsim_reseed(s.seed);
        probsim_rand_save();
    }
    probsim_experiment_reset(s);
}

// The experiment's defaults into the working copies: its settings record, its weights (in the
// state) and seed 1.
void apply_defaults(ProbSimState& s, ProbSettingsWork& work) {
    // The setup functions work on the state's own record, so the stored one is set aside, the
    // defaults are picked up into work, and it is put back. Without that, differs would compare
    // defaults with defaults, and dropping the edits could not bring the old settings back.
    const ProbExperimentSettings stored = s.settings[s.screen];
    switch (s.screen) {
        case PROB_COIN:
            probsim_setup_coin(s);
            break;
        case PROB_DICE:
            probsim_setup_dice(s);
            break;
        case PROB_SPINNER:
            probsim_setup_spinner(s);
            break;
        case PROB_MARBLE:
            probsim_setup_marble(s);
            break;
        case PROB_CARD:
            probsim_setup_card(s);
            break;
        default:
            probsim_setup_random(s);
            break;
    }
    work.settings = s.settings[s.screen];
    s.settings[s.screen] = stored;
    work.seed = 1;
}

}  // namespace

// Edits go to work, except the weights, which change in the state. The loop redraws if needed,
// waits for a key and handles moving, leaving, the title's keys and the row edits in that order.
// PROB_ANSWER_CONFIRMED tells the caller that changes were committed and the experiment was reset.
int probsim_settings_screen(ProbSimState& s) {
    const int e = s.screen;
    ProbSettingsWork work{};
    work.settings = s.settings[e];
    work.seed = s.seed;
    // These copies must be taken before the first key is handled, because edits, defaults and the
    // advanced screen all get the live state.
    work.weights_backup = s.weights[e];
    std::memcpy(work.marbles_backup, s.marbles_left, sizeof work.marbles_backup);
    std::memcpy(work.cards_backup, s.card_present, sizeof work.cards_backup);
    const FkeyScreenKeep screen_keep(MENU_PAGE_1, MENU_PAGE_2);
    key_mask = SETTINGS_KEY_MASK;
    SettingsList list;
    list.rows[0] = PROB_ROW_TITLE;
    list.count = 1 + probsim_settings_rows(e, list.rows + 1);
    // Both pages are registered before the level is opened on page 1. The first pass of the loop
    // registers them again together with the first drawing.
    register_row_menu(e, work, PROB_ROW_TITLE);
    fkey_open_level(MENU_PAGE_1);
    int answer = PROB_ANSWER_EXIT;
    bool redraw = true;
    for (bool done = false; !done;) {
        if (redraw) {
            draw_list(e, work, list);
            // The menu depends on the values as well as on the row: a changed range or count can
            // make Off appear or vanish on the repeat row. It is therefore rebuilt with every
            // redraw.
            register_row_menu(e, work, list.rows[list.selected]);
            redraw = false;
        }
        KeyCode key = 0;
        const int is_char = key_wait(&key);
        if (is_char == 0 && (key == KEY_CTRL_UP || key == KEY_CTRL_DOWN)) {
            move_selection(list, key == KEY_CTRL_UP ? -1 : 1);
            redraw = true;
            continue;
        }
        if (is_char == 0 && (key == KEY_CTRL_EXIT || key == KEY_CTRL_EXE || key == KEY_CTRL_QUIT)) {
            const bool quit = key == KEY_CTRL_QUIT;
            // With nothing changed there is nothing to ask or undo, and the preset
            // PROB_ANSWER_EXIT is returned. QUIT goes on to the question either way.
            if (!quit && !differs(s, work)) break;
            const int choice = probsim_confirm_clear();
            if (choice == 1) {
                commit(s, work);
                answer = quit ? PROB_ANSWER_QUIT : PROB_ANSWER_CONFIRMED;
                done = true;
            } else if (choice == 0 && !quit) {
                restore_backups(s, work);
                answer = PROB_ANSWER_EXIT;
                done = true;
            }
            continue;
        }
        const ProbSettingsRow row = list.rows[list.selected];
        if (row == PROB_ROW_TITLE) {
            if (is_char != 0) continue;
            if (key == PROB_SET_DEFAULTS) {
                apply_defaults(s, work);
                redraw = true;
            } else if (key == PROB_SET_ADVANCED && has_weights(e)) {
                // Gets the working settings, not the stored ones, so it sees a count or number of
                // sides chosen on this screen but not yet committed.
                if (probsim_adv_screen(s, work.settings) == PROB_ANSWER_QUIT) {
                    answer = PROB_ANSWER_QUIT;
                    done = true;
                }
                redraw = true;
            }
            continue;
        }
        const int edited = probsim_settings_edit(s, work, row, key, is_char);
        if (edited == PROB_EDIT_REFUSED) (void)probsim_notice_out_of_domain();
        // A refused value redraws too, so the list is painted again after the notice. Keys that
        // were not for the row cost no redraw.
        if (edited != PROB_EDIT_NOT_MINE) redraw = true;
    }
    fkey_close_level();
    // Runs on every way out of the loop, after the level opened above has been closed.
    probsim_settings_save(s);
    return answer;
}
