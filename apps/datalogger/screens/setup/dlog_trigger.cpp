// The trigger configuration screen.
#include "apps/datalogger/screens/setup/dlog_trigger.h"

#include <cstdio>
#include <cstring>

#include "apps/datalogger/model/dlog_catalogue.h"
#include "apps/datalogger/model/dlog_rules.h"
#include "apps/datalogger/model/dlog_store.h"
#include "apps/datalogger/model/dlog_texts.h"
#include "apps/datalogger/screens/dlog_boxes.h"
#include "apps/datalogger/screens/dlog_inputs.h"
#include "apps/datalogger/screens/dlog_menu_items.h"
#include "apps/datalogger/screens/dlog_ui.h"
#include "apps/datalogger/screens/setup/dlog_assign.h"
#include "base/display.h"
#include "storage/graph/graph_numbers.h"
#include "storage/graph/graph_work.h"
#include "sysui/fkey_menu.h"
#include "sysui/key_wait.h"
#include "sysui/message_screen.h"
#include "sysui/popup.h"
#include "sysui/text.h"
#include "sysui/vwin_screen.h"

namespace {

constexpr int kBlack = 0;
constexpr int kBlue = 1;
constexpr int kWhite = 7;
// Covers the indices 0 to 13 that build_menus fills and menu_of answers from; the kept range and
// the registration loop in dlog_trigger_setup use it too.
constexpr int kMenus = 14;
constexpr int kLines = 8;
constexpr KeyMask kTriggerMask = 0xE7;
constexpr int32_t kLabelX = 18;
constexpr int32_t kValueX = 198;

// Commands of the screen's menus.
enum : int32_t {
    // What a number stands for depends on the selected line: 1 is [EXE] on the source line, Edit
    // on the threshold and Closed on a gate line. CMD_ONE to CMD_THREE and CMD_CH1 to CMD_CH3 must
    // stay consecutive, since the sensitivity level and the channel position are found by
    // subtraction.
    CMD_ONE = 1,
    CMD_TWO = 2,
    CMD_THREE = 3,
    CMD_FOUR = 4,
    CMD_FIVE = 5,
    CMD_HELP = 6,
    CMD_CH1 = 7,
    CMD_CH2 = 8,
    CMD_CH3 = 9,
    CMD_CH_MENU = 10,
};

// Label captions of the screen: the codes of our label table whose captions read what the
// screen offers (Below, Above, Falling, ...), one code a caption as every menu uses it.
enum : int16_t {
    LABEL_EDIT = 42,
    LABEL_EXE = 388,
    LABEL_HIGH = 776,
    LABEL_START = 1318,
    LABEL_CH = 1364,
    LABEL_CH1 = 1365,
    LABEL_SONIC = 1381,
    LABEL_MIC = 1382,
    LABEL_CH2 = 1383,
    LABEL_CH3 = 1384,
    LABEL_BELOW = 1385,
    LABEL_ABOVE = 1386,
    LABEL_FALLING = 1387,
    LABEL_RISING = 1388,
    LABEL_LOW = 1389,
    LABEL_MIDDLE = 1390,
    LABEL_CLOSED = 1391,
    LABEL_OPEN = 1392,
    LABEL_COUNTDOWN = 1407,
};

// Messages of the screen.
enum : int32_t {
    MSG_TITLE = 3014,
    MSG_SOURCE = 3015,
    MSG_EXE_KEY = 3016,
    MSG_COUNTDOWN = 3017,
    MSG_TIMER = 3018,
    MSG_THRESHOLD = 3021,
    MSG_UNIT = 3023,
    MSG_EDGE = 3024,
    MSG_LEVEL = 3027,
    MSG_ABOVE = 3028,
    MSG_BELOW = 3029,
    MSG_START_KEY = 3030,
    MSG_GATE_START = 3050,
    MSG_END_GATE = 3051,
    MSG_OPEN_TO = 3052,
    MSG_CLOSED_TO = 3053,
    MSG_OPEN = 3054,
    MSG_CLOSED = 3055,
    MSG_GATE = 3058,
    MSG_MIC = 3067,
    MSG_SENSE = 3068,
    MSG_HIGH = 3069,
    MSG_LOW = 3070,
    MSG_MIDDLE = 3071,
    MSG_EDGE_START = 3085,
    MSG_END_EDGE = 3086,
    MSG_RISING_TO = 3087,
    MSG_FALLING_TO = 3088,
    MSG_RISING = 3089,
    MSG_FALLING = 3090,
    MSG_SEC = 2984,
};

constexpr char kSourceHelp[] =
    "[[EXE]key]|SAMPLING STARTS WHEN [EXE] IS|PRESSED.||[CountDown]|SAMPLING STARTS WHEN THE "
    "TIMER|HAS COUNTED DOWN TO ZERO.||[CH1]|SAMPLING STARTS WHEN THE VALUE|OF THE CHANNEL "
    "PASSES THE|TRIGGER THRESHOLD.||[SONIC]|SAMPLING STARTS WHEN THE|MOTION SENSOR'S VALUE "
    "PASSES|THE TRIGGER THRESHOLD.||[Mic]|SAMPLING STARTS WHEN THE|MICROPHONE PICKS UP A "
    "SOUND.||[[START]]|SAMPLING STARTS WHEN THE|[START] KEY OF THE DATA|LOGGER IS PRESSED.";
constexpr char kThresholdHelp[] =
    "TRIGGER THRESHOLD HELP||SPECIFIES THE VALUE THAT|STARTS SAMPLING, IN THE UNIT|OF THE "
    "SENSOR.||[F1]:INPUT THE VALUE";
constexpr char kGateHelp[] =
    "GATE STATUS HELP||SPECIFIES WHETHER SAMPLING|STARTS (AND ENDS) WHEN THE|PHOTOGATE IS "
    "CLOSED OR|OPENED.||[F1]:CLOSED|[F2]:OPEN";
constexpr char kEdgeHelp[] =
    "TRIGGER EDGE HELP||SPECIFIES WHETHER SAMPLING IS|TRIGGERED WHEN THE VALUE|FALLS BELOW OR "
    "RISES ABOVE|THE TRIGGER THRESHOLD.||[F1]:FALLING|[F2]:RISING";
constexpr char kLevelHelp[] =
    "TRIGGER LEVEL HELP||SPECIFIES WHETHER SAMPLING IS|TRIGGERED WHEN A VALUE PICKED|UP BY THE "
    "MOTION SENSOR IS AN|ABOVE OR BELOW THE TRIGGER|THRESHOLD. ||[F1]:BELOW|[F2]:ABOVE";
constexpr char kSenseHelp[] =
    "SENSITIVITY: SPECIFY ONE OF|THREE SENSITIVITY LEVELS FOR|THE KQ-300'S MICROPHONE.";

const uint8_t* u8(const char* t) {
    return reinterpret_cast<const uint8_t*>(t);
}

bool period(const DlogSetupRecord& s) {
    return s.sample_mode == DLOG_MODE_PERIOD;
}

bool period_or_clock(const DlogSetupRecord& s) {
    return s.sample_mode == DLOG_MODE_PERIOD || s.sample_mode == DLOG_MODE_CLOCK;
}

bool is_gate(int32_t c) {
    return c == 30 || c == 343;
}

// Pulleys are drawn with the open and closed lines of a gate, but dlog_trigger_last_line stops at
// the source line for them, so the cursor does not reach those lines.
bool is_pulley(int32_t c) {
    return c == 89 || c == 344;
}

// True for the sources that watch a sensor position. The range test needs the codes of CH1 to CH3
// to be consecutive.
bool channel_source(int32_t source) {
    return (source >= DLOG_TRIGGER_CH1 && source <= DLOG_TRIGGER_CH3) ||
           source == DLOG_TRIGGER_SONIC || source == DLOG_TRIGGER_SONIC2;
}

bool sonic_source(int32_t source) {
    return source == DLOG_TRIGGER_SONIC || source == DLOG_TRIGGER_SONIC2;
}

// The sensor position the source watches.
int source_position(int32_t source) {
    // Call this for a channel source only. For [EXE], the countdown or another source the
    // subtraction would not give a sensor position, which is why callers test channel_source
    // first.
    if (sonic_source(source)) return DLOG_POS_SONIC;
    return source - DLOG_TRIGGER_CH1;
}

bool any_ch_sensor(const DlogSetupRecord& s) {
    return s.sensor[DLOG_POS_CH1] != 0 || s.sensor[DLOG_POS_CH2] != 0 ||
           s.sensor[DLOG_POS_CH3] != 0;
}

// Turns a line code into the text row that carries the highlight. Threshold and gate share row 4,
// timer and sensitivity share row 3, because they belong to different sources. Row 5 under a
// threshold shows the unit and cannot be selected, so the edge follows on row 6.
int line_of(int code) {
    switch (code) {
        case DLOG_TRIGGER_LINE_THRESHOLD:
        case DLOG_TRIGGER_LINE_GATE:
            return 4;
        case DLOG_TRIGGER_LINE_EDGE:
            return 6;
        case DLOG_TRIGGER_LINE_END_EDGE:
            return 7;
        case DLOG_TRIGGER_LINE_TIMER:
        case DLOG_TRIGGER_LINE_SENSE:
            return 3;
        case DLOG_TRIGGER_LINE_END_GATE:
            return 5;
        default:
            return 2;
    }
}

// A label at x 18 of line with ":" at column 10 and a message value at x 198.
void message_row(int line, int32_t label, int32_t value) {
    (void)text_draw_msg(-1, label, kLabelX, 24 * (line - 1), 0, kBlack);
    dlog_text_at(10, line, ":");
    (void)text_draw_msg(-1, value, kValueX, 24 * (line - 1), 0, kBlack);
}

// A label with ":" and a text from column.
void text_row(int line, int32_t label, int column, const char* value) {
    (void)text_draw_msg(-1, label, kLabelX, 24 * (line - 1), 0, kBlack);
    char text[DLOG_NUMBER_ROOM] = ":";
    dlog_text_append(text, value, sizeof text - 2);
    dlog_text_at(column, line, text);
}

// Draws the lines of the screen; answers the last line drawn, or 0 when the watched channel's
// sensor has no name.
int draw_lines(const DlogSetupRecord& s) {
    // The rows drawn depend on the source, then on the sensor, then on whether the mode is Period.
    // The caller clears the rows below the returned one, so a branch that draws more rows has to
    // answer the higher number.
    const int32_t source = s.trigger_source;
    const int32_t y2 = 24;
    (void)text_draw_msg(-1, MSG_SOURCE, kLabelX, y2, 0, kBlack);
    dlog_text_at(10, 2, ":");
    const char* literal = source == DLOG_TRIGGER_CH1   ? "CH1"
                          : source == DLOG_TRIGGER_CH2 ? "CH2"
                          : source == DLOG_TRIGGER_CH3 ? "CH3"
                          : sonic_source(source)       ? "SONIC"
                                                       : nullptr;
    if (literal != nullptr) {
        (void)text_draw_at(kValueX, u8(literal), kBlack, y2, 0);
    } else {
        const int32_t m = source == DLOG_TRIGGER_START       ? MSG_START_KEY
                          : source == DLOG_TRIGGER_MIC       ? MSG_MIC
                          : source == DLOG_TRIGGER_COUNTDOWN ? MSG_COUNTDOWN
                                                             : MSG_EXE_KEY;
        (void)text_draw_msg(-1, m, kValueX, y2, 0, kBlack);
    }
    const int32_t edge = s.trigger_edge;
    if (source == DLOG_TRIGGER_MIC) {
        // With the microphone as source trigger_edge holds the sensitivity, not a direction: 0
        // low, 1 middle, anything else high. line_command writes the same numbers.
        message_row(3, MSG_SENSE, edge == 0 ? MSG_LOW : edge == 1 ? MSG_MIDDLE : MSG_HIGH);
        return 3;
    }
    if (source == DLOG_TRIGGER_COUNTDOWN) {
        char seconds[DLOG_NUMBER_ROOM] = {};
        dlog_append_number(seconds, s.trigger_value, 0);
        text_row(3, MSG_TIMER, 10, seconds);
        // The colon stands in column 10, x 162, and the digits start at x 180. For a one-digit
        // time the unit goes to 18 x 11 = 198, right behind the digit.
        const int32_t after = 18 * (10 + static_cast<int32_t>(std::strlen(seconds)));
        (void)text_draw_msg(-1, MSG_SEC, after, 48, 0, kBlack);
        return 3;
    }
    // [EXE] and the [START] key have no settings, so the source row is the last one.
    if (!channel_source(source)) return 2;
    const int32_t code = s.sensor[source_position(source)];
    char name[DLOG_TEXT_ROOM] = {};
    // The 0 tells dlog_trigger_setup that the watched sensor cannot be shown; it then falls back
    // to [EXE]. By now the title and source row are drawn, and the next call replaces them.
    if (dlog_probe_name(code, name, 1) == 0 || name[0] == 0) return 0;
    // Trailing blanks go first, so that they neither use up the 20 characters nor leave a gap
    // before the closing bracket.
    size_t n = std::strlen(name);
    while (n > 0 && name[n - 1] == ' ') name[--n] = 0;
    dlog_text_cut20(name);
    // The six blanks and the opening bracket take 7 bytes and the closing one 1 more, which fits
    // in the 12 bytes added to the room of the name.
    char bracket[DLOG_TEXT_ROOM + 12] = "      [";
    std::strcat(bracket, name);
    std::strcat(bracket, "]");
    dlog_text_at(1, 3, bracket);
    if (is_gate(code) || is_pulley(code)) {
        if (period(s)) {
            // In Period mode one number holds both conditions. Start is closed or falling for 1
            // and 3, end is closed or falling for 1 and 2. So 0 is open at both ends, 1 closed at
            // both, 2 starts open and ends closed, 3 starts closed and ends open.
            message_row(4, MSG_GATE_START, edge == 1 || edge == 3 ? MSG_CLOSED_TO : MSG_OPEN_TO);
            message_row(5, MSG_END_GATE, edge == 1 || edge == 2 ? MSG_CLOSED : MSG_OPEN);
            return 5;
        }
        // Outside Period mode there is no end condition: 0 is closed and any other value open.
        message_row(4, MSG_GATE, edge == 0 ? MSG_CLOSED : MSG_OPEN);
        return 4;
    }
    char threshold[DLOG_NUMBER_ROOM] = {};
    dlog_append_number(threshold, s.trigger_value, 0);
    text_row(4, MSG_THRESHOLD, 11, threshold);
    char unit[DLOG_TEXT_ROOM] = {};
    (void)dlog_probe_unit(unit, code, 1);
    text_row(5, MSG_UNIT, 10, unit);
    if (period(s)) {
        message_row(6, MSG_EDGE_START, edge == 1 || edge == 3 ? MSG_FALLING_TO : MSG_RISING_TO);
        message_row(7, MSG_END_EDGE, edge == 1 || edge == 2 ? MSG_FALLING : MSG_RISING);
        return 7;
    }
    if (sonic_source(source)) {
        // For SONIC the same word is shown as a level, below for 0 and above otherwise, where the
        // other channels show a falling or rising edge.
        message_row(6, MSG_LEVEL, edge != 0 ? MSG_ABOVE : MSG_BELOW);
    } else {
        message_row(6, MSG_EDGE, edge == 0 ? MSG_FALLING : MSG_RISING);
    }
    return 6;
}

FkeyMenuItem item(int16_t label, int32_t command) {
    return dlog_menu_item(label, command);
}

// The 14 menus of the screen for the setup (channel labels only for channels with a sensor).
void build_menus(FkeyMenu (&m)[kMenus], const DlogSetupRecord& s) {
    // The array is static in the caller and keeps the items of the previous call, so each item is
    // emptied before the ones for the present setup are put in.
    for (FkeyMenu& menu : m) {
        for (FkeyMenuItem& i : menu.items) i = DLOG_KEY_NONE;
    }
    // With an accelerometer the channels cannot be chosen as source, even though their positions
    // are filled. dlog_trigger_setup makes the same test before it opens the channel sub-menu.
    const bool ch = any_ch_sensor(s) && dlog_has_accelerometer(s) == 0;
    const bool sonic = s.sensor[DLOG_POS_SONIC] != 0;
    const bool mic = s.sensor[DLOG_POS_MIC] != 0;
    const FkeyMenuItem exe = item(LABEL_EXE, CMD_ONE);
    const FkeyMenuItem countdown = item(LABEL_COUNTDOWN, CMD_TWO);
    const FkeyMenuItem help = item(DLOG_LABEL_HELP, CMD_HELP);
    // Menu 1 has no countdown; it serves the Extended mode, in which source_command refuses the
    // countdown as well.
    m[1].items[0] = exe;
    for (int k : {2, 3, 4, 5, 12}) {
        m[k].items[0] = exe;
        m[k].items[1] = countdown;
    }
    if (ch) m[3].items[2] = item(LABEL_CH, CMD_CH_MENU);
    if (sonic) m[3].items[3] = item(LABEL_SONIC, CMD_FOUR);
    m[3].items[4] = item(LABEL_START, CMD_FIVE);
    // The Fast mode's menu offers CH1 directly through CMD_THREE; in the Normal and Short modes
    // the third key opens the channel sub-menu, menu 13.
    if (s.sensor[DLOG_POS_CH1] != 0) m[4].items[2] = item(LABEL_CH1, CMD_THREE);
    if (mic) {
        m[4].items[4] = item(LABEL_MIC, CMD_FIVE);
        m[5].items[4] = item(LABEL_MIC, CMD_FIVE);
    }
    m[6].items[0] = item(LABEL_EDIT, CMD_ONE);
    m[7].items[0] = item(LABEL_BELOW, CMD_ONE);
    m[7].items[1] = item(LABEL_ABOVE, CMD_TWO);
    m[8].items[0] = item(LABEL_FALLING, CMD_ONE);
    m[8].items[1] = item(LABEL_RISING, CMD_TWO);
    m[9].items[0] = item(LABEL_LOW, CMD_ONE);
    m[9].items[1] = item(LABEL_MIDDLE, CMD_TWO);
    m[9].items[2] = item(LABEL_HIGH, CMD_THREE);
    m[10].items[0] = item(LABEL_CLOSED, CMD_ONE);
    m[10].items[1] = item(LABEL_OPEN, CMD_TWO);
    m[11].items[0] = item(LABEL_EDIT, CMD_ONE);
    m[12].items[2] = item(LABEL_CH, CMD_CH_MENU);
    // An unused channel leaves its key empty and the others do not move up, so each key stands for
    // the same channel whatever is connected.
    if (s.sensor[DLOG_POS_CH1] != 0) m[13].items[0] = item(LABEL_CH1, CMD_CH1);
    if (s.sensor[DLOG_POS_CH2] != 0) m[13].items[1] = item(LABEL_CH2, CMD_CH2);
    if (s.sensor[DLOG_POS_CH3] != 0) m[13].items[2] = item(LABEL_CH3, CMD_CH3);
    // The help texts come from F6 of every menu of a line that has one.
    for (int k : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 13}) m[k].items[5] = help;
}

int menu_of(int code, int sub_menu, const DlogSetupRecord& s) {
    switch (code) {
        case DLOG_TRIGGER_LINE_SOURCE:
            // Period and Clock keep their source: menu 0 holds nothing but the help, and
            // source_command refuses [EXE] and the countdown for them.
            if (period_or_clock(s)) return 0;
            switch (s.sample_mode) {
                case DLOG_MODE_EXTENDED:
                    return 1;
                case DLOG_MODE_NORMAL:
                case DLOG_MODE_SHORT:
                    // A nonzero sub_menu shows the three channels in place of the sources, until a
                    // channel is chosen or EXIT is pressed.
                    return sub_menu != 0 ? 13 : 3;
                case DLOG_MODE_FAST:
                    return 4;
                case DLOG_MODE_SOUND:
                    return 5;
                default:
                    return 2;
            }
        case DLOG_TRIGGER_LINE_THRESHOLD:
            return 6;
        case DLOG_TRIGGER_LINE_TIMER:
            return 11;
        case DLOG_TRIGGER_LINE_SENSE:
            return 9;
        case DLOG_TRIGGER_LINE_GATE:
        case DLOG_TRIGGER_LINE_END_GATE:
            return 10;
        default:
            // Both edge lines come here. SONIC gets Below and Above, other channels Falling and
            // Rising; either way the first key is CMD_ONE and the second CMD_TWO, so line_command
            // needs no separate case.
            return sonic_source(s.trigger_source) ? 7 : 8;
    }
}

// A channel becomes the source with a rising edge and the default threshold of its sensor.
void channel_as_source(DlogSetupRecord& s, int position) {
    // The sum relies on CH1 to CH3 following each other in the order of the sensor positions. The
    // threshold of the former source is replaced, because it may have been in another unit.
    s.trigger_source = DLOG_TRIGGER_CH1 + position;
    s.trigger_edge = 1;
    (void)dlog_trigger_threshold_default(s.trigger_value, s.sensor[position]);
}

// The commands of the source line; true when a help text was left with QUIT.
bool source_command(DlogSetupRecord& s, int32_t command, int& sub_menu) {
    const int32_t mode = s.sample_mode;
    // Each command checks the mode and sensors for itself and does nothing when they do not fit,
    // so a menu and its command have to be changed together.
    switch (command) {
        case CMD_ONE:
            if (!period_or_clock(s)) s.trigger_source = DLOG_TRIGGER_EXE;
            break;
        case CMD_TWO:
            if (!period_or_clock(s) && mode != DLOG_MODE_EXTENDED) {
                // The countdown starts at 5 seconds. trigger_value is shared with the thresholds,
                // so a threshold set earlier is lost here.
                s.trigger_value = gnum_int(5);
                s.trigger_source = DLOG_TRIGGER_COUNTDOWN;
            }
            break;
        case CMD_THREE:
            if ((mode == DLOG_MODE_FAST || mode == DLOG_MODE_SHORT) &&
                s.sensor[DLOG_POS_CH1] != 0) {
                // A sensor on SONIC rules out a channel as source: the error is shown and the old
                // source stays.
                if (s.sensor[DLOG_POS_SONIC] != 0) {
                    (void)dlog_setup_error(18);
                } else {
                    channel_as_source(s, DLOG_POS_CH1);
                }
            }
            break;
        case CMD_FOUR:
            if ((mode == DLOG_MODE_SHORT || mode == DLOG_MODE_NORMAL) &&
                s.sensor[DLOG_POS_SONIC] != 0) {
                s.trigger_source = DLOG_TRIGGER_SONIC;
                s.trigger_edge = 1;
                (void)dlog_trigger_threshold_default(s.trigger_value, s.sensor[DLOG_POS_SONIC]);
            }
            break;
        case CMD_FIVE:
            if (mode == DLOG_MODE_NORMAL) {
                // The [START] key is not a source of the Normal mode, so choosing it there changes
                // the mode to Short as well.
                s.sample_mode = DLOG_MODE_SHORT;
                s.trigger_source = DLOG_TRIGGER_START;
            } else if (mode == DLOG_MODE_SHORT) {
                s.trigger_source = DLOG_TRIGGER_START;
            } else if ((mode == DLOG_MODE_FAST || mode == DLOG_MODE_SOUND) &&
                       s.sensor[DLOG_POS_MIC] != 0) {
                s.trigger_source = DLOG_TRIGGER_MIC;
                // 2 and 0.2 are the High row of the sensitivity line; the two values have to agree
                // with kThresholds in line_command.
                s.trigger_edge = 2;
                s.trigger_value = gnum_text("0.2");
            }
            break;
        case CMD_CH1:
        case CMD_CH2:
        case CMD_CH3: {
            const int position = command - CMD_CH1;
            // A channel without a sensor is ignored and the sub-menu stays open; a channel that
            // has one closes it, even if SONIC then prevents the choice.
            if (s.sensor[position] == 0) break;
            sub_menu = 0;
            // Normal turns into Short here, so the next test reads sample_mode again; the copy in
            // mode still holds the old value and would skip the choice. The change of mode stays
            // even when error 18 follows.
            if (s.sample_mode == DLOG_MODE_NORMAL) s.sample_mode = DLOG_MODE_SHORT;
            if (s.sample_mode == DLOG_MODE_FAST || s.sample_mode == DLOG_MODE_SHORT) {
                if (s.sensor[DLOG_POS_SONIC] != 0) {
                    (void)dlog_setup_error(18);
                } else {
                    channel_as_source(s, position);
                }
            }
            break;
        }
        case CMD_HELP:
            return dlog_help_viewer(kSourceHelp) == KEY_CTRL_QUIT;
        default:
            break;
    }
    return false;
}

// Start conditions (first) and end conditions of the edge word.
int32_t start_closed(const DlogSetupRecord& s, int32_t e) {
    // Sets the start to closed and keeps the end: 0 (open, open) becomes 3 and 2 (open, closed)
    // becomes 1, while 1 and 3 already start closed.
    if (!period(s)) return 0;
    return e == 0 ? 3 : e == 2 ? 1 : e;
}
// The opposite of start_closed: 3 becomes 0 and 1 becomes 2, so the end condition survives.
// Outside Period mode the answer is simply 1.
int32_t start_open(const DlogSetupRecord& s, int32_t e) {
    if (!period(s)) return 1;
    return e == 3 ? 0 : e == 1 ? 2 : e;
}
// Sets the end to closed and keeps the start: 0 becomes 2 and 3 becomes 1. 1 and 2 already end
// closed.
int32_t end_closed(const DlogSetupRecord& s, int32_t e) {
    if (!period(s)) return 0;
    return e == 0 ? 2 : e == 3 ? 1 : e;
}
// The opposite of end_closed: 2 becomes 0 and 1 becomes 3, with the start condition unchanged.
int32_t end_open(const DlogSetupRecord& s, int32_t e) {
    if (!period(s)) return 1;
    return e == 2 ? 0 : e == 1 ? 3 : e;
}

// The commands of the other lines; true when a help text was left with QUIT.
bool line_command(DlogSetupRecord& s, int line, int32_t command, bool right) {
    // The code is passed to the threshold input. A source that is no channel gives 0 and does not
    // index the sensor table.
    const int32_t code =
        channel_source(s.trigger_source) ? s.sensor[source_position(s.trigger_source)] : 0;
    auto help = [](const char* text) { return dlog_help_viewer(text) == KEY_CTRL_QUIT; };
    switch (line) {
        case DLOG_TRIGGER_LINE_THRESHOLD:
            // The right arrow does the same as Edit. A cancelled input leaves the old threshold,
            // since the value is copied over only on acceptance.
            if (command == CMD_ONE || right) {
                BcdNumber value{};
                if (dlog_threshold_input(code, value) == DLOG_ACCEPTED) s.trigger_value = value;
            } else if (command == CMD_HELP) {
                return help(kThresholdHelp);
            }
            break;
        case DLOG_TRIGGER_LINE_TIMER:
            if (command == CMD_ONE || right) {
                // The countdown's own popup: 1 to 10 seconds, as the CountDown start counts.
                int32_t seconds = 0;
                if (dlog_number_popup(5, seconds) == DLOG_ACCEPTED)
                    s.trigger_value = gnum_int(seconds);
            }
            break;
        case DLOG_TRIGGER_LINE_SENSE:
            if (command >= CMD_ONE && command <= CMD_THREE) {
                static const char* const kThresholds[3] = {"0.8", "0.5", "0.2"};
                // Level and threshold are written together and must match: key 1 stores 0 with
                // 0.8, key 3 stores 2 with 0.2. The more sensitive the level, the lower the
                // threshold.
                s.trigger_edge = command - CMD_ONE;
                s.trigger_value = gnum_text(kThresholds[command - CMD_ONE]);
            } else if (command == CMD_HELP) {
                return help(kSenseHelp);
            }
            break;
        case DLOG_TRIGGER_LINE_EDGE:
        case DLOG_TRIGGER_LINE_GATE:
            // The first key means closed, falling or below, the second open, rising or above. In
            // Period mode just the start half of the word changes.
            if (command == CMD_ONE) s.trigger_edge = start_closed(s, s.trigger_edge);
            if (command == CMD_TWO) s.trigger_edge = start_open(s, s.trigger_edge);
            if (command == CMD_HELP) {
                return help(line == DLOG_TRIGGER_LINE_GATE   ? kGateHelp
                            : sonic_source(s.trigger_source) ? kLevelHelp
                                                             : kEdgeHelp);
            }
            break;
        case DLOG_TRIGGER_LINE_END_EDGE:
        case DLOG_TRIGGER_LINE_END_GATE:
            if (command == CMD_ONE) s.trigger_edge = end_closed(s, s.trigger_edge);
            if (command == CMD_TWO) s.trigger_edge = end_open(s, s.trigger_edge);
            if (command == CMD_HELP)
                return help(line == DLOG_TRIGGER_LINE_END_GATE ? kGateHelp : kEdgeHelp);
            break;
        default:
            break;
    }
    return false;
}

int save(const DlogSetupRecord& s) {
    // DLOG_AGAIN after a good save makes the caller call the screen once more, which draws the
    // change; a failed save ends the screen with DLOG_EXIT.
    return dlog_setup_save(s) == 1 ? DLOG_AGAIN : DLOG_EXIT;
}

}  // namespace

void dlog_text_cut20(char* text) {
    // Counts bytes, and a text of at most 20 bytes cannot have more than 20 characters, so it
    // needs no scan.
    if (std::strlen(text) <= 20) return;
    size_t i = 0;
    for (int chars = 0; chars < 20 && text[i] != 0; ++chars) {
        const auto c = static_cast<uint8_t>(text[i]);
        const bool lead = c == 0x7F || (c >= 0xE5 && c <= 0xE7) || c == 0xF7 || c == 0xF9;
        // A lead byte and its follower count as one character, so the cut does not split a pair.
        // Fifteen pairs are 30 bytes but 15 characters and stay whole. A lead byte right before
        // the terminator moves on by 1, which keeps the scan from passing the end.
        i += lead && text[i + 1] != 0 ? 2 : 1;
    }
    text[i] = 0;
}

void dlog_row_mark(int n) {
    const uint8_t from[2] = {kWhite, kBlack};
    const uint8_t to[2] = {kBlack, kWhite};
    // Rows count from 1, so n = 2 covers y 24 to 47. The two colours are swapped, so marking the
    // same row twice would undo the mark.
    disp_recolor_area(24 * n - 1, 24 * (n - 1), 0, 377, from, to, 2);  // content rows
}

int dlog_trigger_last_line(const DlogSetupRecord& s) {
    // Answers the last line the cursor can reach, which can be less than draw_lines shows: a
    // pulley's gate rows are drawn but not selectable. A new kind of source has to be added in
    // both.
    const int32_t source = s.trigger_source;
    if (source == DLOG_TRIGGER_COUNTDOWN) return DLOG_TRIGGER_LINE_TIMER;
    if (source == DLOG_TRIGGER_MIC) return DLOG_TRIGGER_LINE_SENSE;
    if (!channel_source(source)) return DLOG_TRIGGER_LINE_SOURCE;
    const int32_t code = s.sensor[source_position(source)];
    if (is_pulley(code)) return DLOG_TRIGGER_LINE_SOURCE;
    if (is_gate(code)) return period(s) ? DLOG_TRIGGER_LINE_END_GATE : DLOG_TRIGGER_LINE_GATE;
    return period(s) ? DLOG_TRIGGER_LINE_END_EDGE : DLOG_TRIGGER_LINE_EDGE;
}

// Draws the screen, handles one key and returns. sub_menu and line belong to the caller and carry
// the state between calls. DLOG_AGAIN asks for another call, 0 means finished with EXIT or [EXE],
// DLOG_QUIT leaves, and DLOG_EXIT reports a failed save.
int dlog_trigger_setup(int& sub_menu, DlogSetupRecord& setup, int& line) {
    const FkeyScreenKeep screen_keep;
    key_mask = kTriggerMask;
    const FkeyMenusKept menus_kept(0, kMenus - 1);
    // The menus are registered by address, and static storage keeps those addresses valid after
    // the method returns; the contents are rebuilt on each call.
    static FkeyMenu menus[kMenus];
    build_menus(menus, setup);
    for (int m = 0; m < kMenus; ++m) fkey_register_menu(m, &menus[m]);
    bool opened = false;  // closing a level not opened here would close the caller's
    // Use this for every return. It captures opened by reference, so it sees whether the level was
    // opened by the time of the return and not when the lambda was made.
    auto leave = [&](int r) {
        if (opened) fkey_close_level();
        return r;
    };
    disp_fill_content(kWhite);
    (void)text_draw_msg(-1, MSG_TITLE, 0, 0, 0, kBlue);
    const int last_drawn = draw_lines(setup);
    if (last_drawn == 0) {
        // The watched channel's sensor is gone: back to the [EXE] key.
        setup.sensor[DLOG_POS_CH1] = 0;
        // With [EXE] as source the next call has no sensor name to look up, so the screen comes up
        // normally and does not end here again.
        setup.trigger_source = DLOG_TRIGGER_EXE;
        return leave(save(setup));
    }
    dlog_clear_lines(last_drawn + 1, kLines);
    const int last = dlog_trigger_last_line(setup);
    // The source may have changed since line was stored. The comparison with last depends on the
    // numeric order of the line codes, as do the steps of 1 taken by the arrow keys below.
    if (line < DLOG_TRIGGER_LINE_SOURCE || line > last) line = DLOG_TRIGGER_LINE_SOURCE;
    dlog_row_mark(line_of(line));
    fkey_open_level(menu_of(line, sub_menu, setup));
    opened = true;
    dlog_status_bar_setup(0, 0, 1);
    int32_t key = 0;
    for (;;) {
        fkey_draw_bar();
        KeyCode k = 0;
        // A character key changes nothing; the setup is saved and the screen drawn again.
        if (key_wait(&k) != 0) return leave(save(setup));
        key = k;
        // A key code of 0 is waited out while a channel has a sensor. With no channel sensor it
        // goes on, matches no command and ends in the save at the bottom.
        if (key != 0 || !any_ch_sensor(setup)) break;
    }
    const int selected = line;
    switch (key) {
        case KEY_CTRL_UP:
            // Up from the source wraps to the last line. Timer, sensitivity and gate each come
            // directly after the source on screen but not in the codes, so they jump back to it;
            // the other lines step down by 1.
            line = selected == DLOG_TRIGGER_LINE_SOURCE ? last
                   : (selected == DLOG_TRIGGER_LINE_TIMER || selected == DLOG_TRIGGER_LINE_SENSE ||
                      selected == DLOG_TRIGGER_LINE_GATE)
                       ? DLOG_TRIGGER_LINE_SOURCE
                       : selected - 1;
            return leave(save(setup));
        case KEY_CTRL_DOWN:
            if (selected == last) {
                line = DLOG_TRIGGER_LINE_SOURCE;
            } else if (selected == DLOG_TRIGGER_LINE_SOURCE) {
                // Going down from the source lands on the first line of the present kind:
                // threshold for an edge trigger, gate for a Period gate. For a timer, the
                // sensitivity or a single gate line, that is also the last one.
                line = last == DLOG_TRIGGER_LINE_EDGE || last == DLOG_TRIGGER_LINE_END_EDGE
                           ? DLOG_TRIGGER_LINE_THRESHOLD
                       : last == DLOG_TRIGGER_LINE_END_GATE ? DLOG_TRIGGER_LINE_GATE
                                                            : last;
            } else {
                line = selected + 1;
            }
            return leave(save(setup));
        case KEY_CTRL_EXIT:
            // In the channel sub-menu the first EXIT just returns to the sources; the next one
            // leaves the screen.
            if (sub_menu != 0) {
                sub_menu = 0;
                return leave(save(setup));
            }
            return leave(0);
        case KEY_CTRL_EXE:
            return leave(0);
        case KEY_CTRL_QUIT:
            return leave(DLOG_QUIT);
        case CMD_CH_MENU:
            // Sets the flag and returns; the next call opens menu 13 because of it.
            if (any_ch_sensor(setup) && dlog_has_accelerometer(setup) == 0) sub_menu = 1;
            return leave(save(setup));
        case KEY_CTRL_VWINDOW:
            // The graph work is reset only when the V-Window screen answers 0; the trigger screen
            // is redrawn either way.
            if (vwin_screen(0) == 0) graph_work_reset();
            return leave(save(setup));
        default:
            break;
    }
    bool quit = false;
    if (selected == DLOG_TRIGGER_LINE_SOURCE) {
        quit = source_command(setup, key, sub_menu);
    } else if (key >= CMD_ONE && key <= CMD_CH3) {
        quit = line_command(setup, selected, key, false);
    } else if (key == KEY_CTRL_RIGHT) {
        // The arrow carries command 0, which matches no menu key, so it has an effect on the
        // threshold and timer lines only, where right is tested.
        quit = line_command(setup, selected, 0, true);
    }
    // QUIT out of a help text returns without saving. Nothing is lost, because showing help
    // changes no field and earlier changes were saved by the call that made them.
    if (quit) return leave(DLOG_QUIT);
    return leave(save(setup));
}
