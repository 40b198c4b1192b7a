// The statistics setting commands of programs and the statistics application's services as the
// interpreter reaches them (see prog_stat.h).
#include "apps/program/prog_stat.h"

#include <cstring>

#include "apps/program/prog_args.h"
#include "apps/program/prog_run.h"
#include "apps/program/prog_setting.h"
#include "base/system_state.h"
#include "engines/sgraph/stat_calc_command.h"
#include "eval/stest_commands.h"
#include "eval/token_cursor.h"
#include "statlib/stat_lists.h"
#include "storage/graph/dyna_cond.h"
#include "storage/stat_conditions.h"

namespace {

// Two-byte codes are compared with tok_code, while one-byte characters such as '1' and ',' are
// tested directly on token[0]. SGPH1 to SGPH3 and LIST1 to LIST6 are tested as ranges, so their
// values must stay consecutive.
enum : uint16_t {
    TOKEN_D_VAR = 0xF780,
    TOKEN_SGPH1 = 0xF74A,
    TOKEN_SGPH3 = 0xF74C,
    TOKEN_DRAW_ON = 0xF7CC,
    TOKEN_DRAW_OFF = 0xF7DC,
    TOKEN_SQUARE = 0xF74D,
    TOKEN_CROSS = 0xF74E,
    TOKEN_DOT = 0xF74F,
    TOKEN_DISPLAY_PERCENT = 0xF799,
    TOKEN_DISPLAY_DATA = 0xF79A,
    TOKEN_NONE = 0xF928,
    TOKEN_STICK_LENGTH = 0xF929,
    TOKEN_STICK_HORIZ = 0xF92A,
    TOKEN_AUTO = 0xF973,
    TOKEN_LIGHTER = 0xF974,
    TOKEN_LINK_XY = 0xF975,
    TOKEN_LINK_ONLY_X = 0xF976,
    TOKEN_LINK_ONLY_Y = 0xF977,
    TOKEN_LINK_ON = 0xF978,
    TOKEN_LINK_OFF = 0xF979,
    TOKEN_NORMAL = 0xF97A,
    TOKEN_CLR = 0xF97D,
    TOKEN_LINK_X_FREQ = 0xF97E,
    TOKEN_LIST = 0x7F51,
    TOKEN_LIST1 = 0x7F6A,
    TOKEN_LIST6 = 0x7F6F,
};

// --- Calculations -----------------------------------------------------------------------------

struct CalcCommand {
    uint16_t token;
    // Calculation number handed to sgraph_prog_calc_command. It must not be 0, because
    // calc_type_of uses 0 for a token that is not in the table.
    int16_t type;
};
constexpr CalcCommand CALC_COMMANDS[] = {
    {0xF740, 20}, {0xF741, 21}, {0xF742, 9},  {0xF743, 10}, {0xF744, 11},
    {0xF745, 12}, {0xF746, 13}, {0xF747, 14}, {0xF748, 15}, {0xF749, 16},
    {0xF734, 17}, {0xF736, 18}, {0xF71B, 25}, {0xF75F, 26},
};

// The result 0 doubles as the test for "not a calculation": prog_exec_stat_setting routes on it
// before prog_exec_stat_calc looks the type up again.
int calc_type_of(uint16_t code) {
    for (const CalcCommand& c : CALC_COMMANDS) {
        if (c.token == code) return c.type;
    }
    return 0;
}

// Tested before a list reference is parsed, so that the caller picks the error for a wrong token:
// Syntax ERROR for most lists, an invalid type for a frequency.
bool is_list_token(uint16_t code) {
    return code == TOKEN_LIST || (code >= TOKEN_LIST1 && code <= TOKEN_LIST6);
}

// A data list of the calculation: a list reference of a list with elements.
int data_list(int& number, const uint8_t*& cursor, uint8_t* token, CalcValue& value) {
    if (prog_parse_list_arg(number, token, cursor, value) == 0) return 0;
    // An empty or absent list is refused here, before the caller compares sizes; two empty lists
    // would otherwise pass the dimension check.
    if (stat_list_size(number) <= 0) return prog_set_error(value, CALC_ERR_NO_DATA);
    return 1;
}

// --- Graph conditions -------------------------------------------------------------------------

struct GraphType {
    uint16_t token;
    uint16_t type;
    // Runs from 1 to 7 and selects the row of kClasses in class_arguments. Type 1 has class 1 and
    // takes X list, Y list, frequency and mark; type 17 has class 5 and takes the two lists alone.
    int argument_class;
};
constexpr GraphType GRAPH_TYPES[] = {
    {0xF750, 1, 1},  {0xF751, 2, 1},  {0xF732, 3, 3},  {0xF752, 4, 2},  {0xF753, 5, 2},
    {0xF923, 6, 2},  {0xF755, 7, 2},  {0xF756, 8, 2},  {0xF757, 9, 4},  {0xF758, 10, 4},
    {0xF759, 11, 4}, {0xF75A, 12, 4}, {0xF75B, 13, 4}, {0xF75C, 14, 4}, {0xF75D, 15, 4},
    {0xF75E, 16, 4}, {0xF733, 17, 5}, {0xF735, 18, 5}, {0xF77E, 26, 4}, {0xF73A, 30, 6},
    {0xF73C, 31, 7},
};

// Returns a pointer into the constant table, or null for a token that names no graph type, which
// prog_exec_sgph reports as a syntax error.
const GraphType* graph_type_of(uint16_t code) {
    for (const GraphType& t : GRAPH_TYPES) {
        if (t.token == code) return &t;
    }
    return nullptr;
}

// The 0 for an unknown number must not reach class_arguments, which subtracts 1 to index its
// table. sgph_arguments passes type numbers that come from GRAPH_TYPES, so a match is found.
int class_of_type(uint16_t type) {
    for (const GraphType& t : GRAPH_TYPES) {
        if (t.type == type) return t.argument_class;
    }
    return 0;
}

// Fields of a 14-byte slot record (16-bit values).
constexpr int SLOT_RECORD_BYTES = 14;
// These are field numbers, not byte offsets: field and set_field double them, so FREQUENCY lies in
// bytes 8 and 9 of the record.
enum SlotField { DRAW = 0, TYPE = 1, X_LIST = 2, Y_LIST = 3, FREQUENCY = 4, MARK = 5 };
// Bytes of an 84-byte extended record.
constexpr int EXT_BAR_ORIENTATION = 1;
// The three 16-bit list numbers start directly behind the single orientation byte, which is why
// that one must be written as a byte.
constexpr int EXT_BAR_LISTS = 2;  // 2, 4, 6
constexpr int EXT_PIE_LIST = 8;
constexpr int EXT_PIE_DISPLAY = 10;
constexpr int EXT_PIE_PERCENT = 12;
// The low nibble is 1 while the link is on and 0 when it is off. The high nibble tells what is
// linked: 1 for the full link, 2 for X only, 3 for Y only.
constexpr int EXT_LINK = 16;
constexpr int EXT_COLOUR = 17;
constexpr int EXT_MEDBOX_COLOURS = 18;  // 18, 19
constexpr int EXT_MEDBOX_FLAGS = 20;
// A colour group at k spans three bytes: colour 1 in the high nibble of k, colour 2 in the high
// nibble of k+1 with the lighter (0x01) and auto (0x02) bits below it, and the ColorClr mark in
// the low nibble of k+2.
constexpr int EXT_PIE_GROUP = 20;
// Groups overlap by one byte. Byte 24 holds the ColorClr mark of data set 1 in its low nibble and
// colour 1 of data set 2 in its high nibble, so a write must change one nibble and keep the other.
constexpr int EXT_BAR_GROUPS = 22;  // 22, 24, 26
constexpr int EXT_HIST_GROUP = 28;

bool is_colour(uint16_t code) {
    uint8_t c = 0;
    // The last argument 1 refuses ColorAuto, so places that accept it test TOKEN_AUTO separately.
    return prog_colour_code(code, c, 1) == 0;
}

bool is_modifier(uint16_t code) {
    return code == TOKEN_LIGHTER || code == TOKEN_NORMAL;
}

// The statement being read: cursor, token buffer, run value, and the records it changes (written
// only at its end).
struct Sgph {
    // A reference, so that reading through this object moves the caller's own cursor, and an error
    // leaves it where reading stopped.
    const uint8_t*& cursor;
    uint8_t* token;
    CalcValue& value;
    uint8_t* record;    // 14 bytes
    uint8_t* extended;  // 84 bytes

    uint16_t code() const { return tok_code(token); }
    bool at_end() const { return tok_is_statement_end(token) != 0; }
    void next() { tok_next(cursor, token); }
    // Hands back the 0 of prog_set_error, so a parser can record the error and return failure in
    // one statement.
    int fail(uint16_t error = CALC_ERR_SYNTAX) { return prog_set_error(value, error); }
    uint16_t field(int f) const {
        uint16_t v = 0;
        // Copied bytewise because the record is a plain byte buffer with no promise of 16-bit
        // alignment.
        std::memcpy(&v, record + 2 * f, sizeof v);
        return v;
    }
    void set_field(int f, uint16_t v) { std::memcpy(record + 2 * f, &v, sizeof v); }
    void set_ext16(int at, uint16_t v) { std::memcpy(extended + at, &v, sizeof v); }
    // Replaces the upper half and keeps the lower: 0x01 with nibble 4 becomes 0x41. The
    // neighbouring half can belong to another setting.
    void high(int at, uint8_t nibble) {
        extended[at] = static_cast<uint8_t>((extended[at] & 0x0F) | (nibble & 0x0F) << 4);
    }
    void low(int at, uint8_t nibble) {
        extended[at] = static_cast<uint8_t>((extended[at] & 0xF0) | (nibble & 0x0F));
    }
    // A token that is no colour gives 0, which is also the code of a real colour (0xF99B), so
    // callers check is_colour first.
    uint8_t colour() const {
        uint8_t c = 0;
        (void)prog_colour_code(code(), c, 1);
        return c;
    }
};

// Before an argument: the statement end (0, done), or ',' and the argument's first token (1; a
// second ',' stands for an empty argument), or an error (-1).
int argument_start(Sgph& s) {
    if (s.at_end()) return 0;
    if (s.token[0] != TOK_COMMA) return s.fail(), -1;
    s.next();
    // A comma promises an argument, so a statement that ends right after one is an error and not
    // an omitted argument.
    if (s.at_end()) return s.fail(), -1;
    return 1;
}

// The comma is left unread on purpose: it is also the separator that argument_start expects in
// front of the next argument.
bool empty_argument(const Sgph& s) {
    return s.token[0] == TOK_COMMA;
}

// A list reference into a 16-bit field; with none_allowed None gives 0.
int list_argument(Sgph& s, uint16_t& out, bool none_allowed) {
    // None is stored as 0, so 0 in a list field means that no list is used.
    if (none_allowed && s.code() == TOKEN_NONE) {
        out = 0;
        s.next();
        return 1;
    }
    if (!is_list_token(s.code())) return s.fail();
    int number = 0;
    if (prog_parse_list_arg(number, s.token, s.cursor, s.value) == 0) return 0;
    out = static_cast<uint16_t>(number);
    return 1;
}

int frequency_argument(Sgph& s) {
    if (s.token[0] == '1') {
        s.next();
        // After '1' the argument must be over. Input such as 12 or 1.5 starts with the same
        // character and is refused here as an invalid type.
        if (!s.at_end() && s.token[0] != TOK_COMMA) return s.fail(CALC_ERR_INVALID_TYPE);
        // The constant frequency 1 is stored as 0; a frequency list is stored under its list
        // number.
        s.set_field(FREQUENCY, 0);
        return 1;
    }
    if (!is_list_token(s.code())) return s.fail(CALC_ERR_INVALID_TYPE);
    uint16_t list = 0;
    if (list_argument(s, list, false) == 0) return 0;
    s.set_field(FREQUENCY, list);
    return 1;
}

// One argument of a choice among tokens; the value of the chosen one into out.
int choice_argument(Sgph& s, std::initializer_list<std::pair<uint16_t, uint16_t>> choices,
                    uint16_t& out) {
    for (const auto& [token, v] : choices) {
        if (s.code() == token) {
            out = v;
            s.next();
            return 1;
        }
    }
    return s.fail();
}

enum class Arg { List, OptionalList, Frequency, Mark, PieDisplay, Orientation };
struct ArgSpec {
    Arg kind;
    // The flag below decides the unit: a field number of the slot record, or a byte offset in the
    // extended record.
    int where;  // slot field, or extended byte
    bool extended;
};

// The arguments of a class after the type: 1 read (token at the statement end or the ',' after
// them), 0 error; done set when the statement ended.
int class_arguments(Sgph& s, int argument_class, bool& done) {
    static const ArgSpec kClass1[] = {{Arg::List, X_LIST, false},
                                      {Arg::List, Y_LIST, false},
                                      {Arg::Frequency, FREQUENCY, false},
                                      {Arg::Mark, MARK, false}};
    static const ArgSpec kClass2[] = {{Arg::List, X_LIST, false},
                                      {Arg::Frequency, FREQUENCY, false}};
    static const ArgSpec kClass3[] = {{Arg::List, X_LIST, false}, {Arg::Mark, MARK, false}};
    static const ArgSpec kClass4[] = {
        {Arg::List, X_LIST, false}, {Arg::List, Y_LIST, false}, {Arg::Frequency, FREQUENCY, false}};
    static const ArgSpec kClass5[] = {{Arg::List, X_LIST, false}, {Arg::List, Y_LIST, false}};
    static const ArgSpec kClass6[] = {{Arg::List, EXT_PIE_LIST, true},
                                      {Arg::PieDisplay, EXT_PIE_DISPLAY, true},
                                      {Arg::OptionalList, EXT_PIE_PERCENT, true}};
    static const ArgSpec kClass7[] = {{Arg::List, EXT_BAR_LISTS, true},
                                      {Arg::OptionalList, EXT_BAR_LISTS + 2, true},
                                      {Arg::OptionalList, EXT_BAR_LISTS + 4, true},
                                      {Arg::Orientation, EXT_BAR_ORIENTATION, true}};
    struct Span {
        const ArgSpec* args;
        int count;
    };
    // Row n-1 describes argument class n. The counts are written by hand and must match the array
    // lengths, or the loop below drops an argument or reads past the array.
    static const Span kClasses[] = {{kClass1, 4}, {kClass2, 2}, {kClass3, 2}, {kClass4, 3},
                                    {kClass5, 2}, {kClass6, 3}, {kClass7, 4}};
    const Span& spec = kClasses[argument_class - 1];
    for (int i = 0; i < spec.count; ++i) {
        const int start = argument_start(s);
        if (start < 0) return 0;
        // Trailing arguments may be left out. Fields not reached keep the values read from
        // storage, so a statement can change just the first few settings.
        if (start == 0) {
            done = true;
            return 1;
        }
        // With ",,List 2" after the type, the first comma is consumed and the second is seen here,
        // so the X list stays as stored. The next round consumes that second comma and puts 2 into
        // the Y list.
        if (empty_argument(s)) continue;
        const ArgSpec& a = spec.args[i];
        uint16_t v = 0;
        int ok = 1;
        switch (a.kind) {
            case Arg::List:
                ok = list_argument(s, v, false);
                break;
            case Arg::OptionalList: {
                // An empty argument was skipped above. That matters because the call leaves v
                // alone for one, and the 0 in v would then be stored as None.
                const int listed = prog_sgph_list_or_none(s.cursor, s.token, v, s.value);
                // Result 1 means the error is already in value and must not be replaced; other
                // non-zero results are reported here as a syntax error.
                ok = listed == 0 ? 1 : listed == 1 ? 0 : s.fail();
                break;
            }
            case Arg::Frequency:
                if (frequency_argument(s) == 0) return 0;
                // frequency_argument has stored its field itself, so the common store below, which
                // would write the 0 still in v, is skipped.
                continue;
            case Arg::Mark:
                ok = choice_argument(s, {{TOKEN_SQUARE, 2}, {TOKEN_CROSS, 1}, {TOKEN_DOT, 0}}, v);
                break;
            case Arg::PieDisplay:
                ok = choice_argument(s, {{TOKEN_DISPLAY_PERCENT, 0}, {TOKEN_DISPLAY_DATA, 1}}, v);
                break;
            case Arg::Orientation:
                ok = choice_argument(s, {{TOKEN_STICK_LENGTH, 0}, {TOKEN_STICK_HORIZ, 1}}, v);
                break;
        }
        if (ok == 0) return 0;
        if (!a.extended) {
            s.set_field(a.where, v);
        } else if (a.kind == Arg::Orientation) {
            // One byte, not two: a 16-bit store at offset 1 would also overwrite byte 2, where the
            // first bar list begins.
            s.extended[a.where] = static_cast<uint8_t>(v);
        } else {
            s.set_ext16(a.where, v);
        }
    }
    done = s.at_end();
    return 1;
}

// The colour-link option of the class: its value into byte 16. 1, or 0 with error 2.
int colour_link(Sgph& s, int argument_class, bool& link_on) {
    const uint16_t code = s.code();
    const bool xy_class = argument_class == 1 || argument_class == 4 || argument_class == 5;
    uint8_t link = 0;
    if (code == TOKEN_LINK_OFF) {
        // Clears just the on state. The high nibble stays, so 0x21 (X only, on) becomes 0x20.
        s.low(EXT_LINK, 0);
        link_on = false;
        s.next();
        return 1;
    }
    if (code == TOKEN_LINK_XY && xy_class) {
        link = 0x11;
    } else if (code == TOKEN_LINK_X_FREQ && argument_class == 2) {
        link = 0x11;
    } else if (code == TOKEN_LINK_ON &&
               (argument_class == 3 || argument_class == 6 || argument_class == 7)) {
        link = 0x11;
    } else if (code == TOKEN_LINK_ONLY_X && (xy_class || argument_class == 2)) {
        link = 0x21;
    } else if (code == TOKEN_LINK_ONLY_Y && xy_class) {
        link = 0x31;
    } else {
        // A link token that exists but does not suit the class ends here too, for example the
        // X-and-frequency link on a class 1 graph.
        return s.fail();
    }
    s.extended[EXT_LINK] = link;
    link_on = true;
    s.next();
    return 1;
}

// One colour (or ColorAuto when flags): the low nibble of byte 17, its flags in the high one.
int single_colour(Sgph& s, bool with_auto) {
    uint8_t code = 0;
    if (prog_colour_code(s.code(), code, with_auto ? 0 : 1) != 0) return s.fail();
    if (with_auto) {
        // The flags are shifted down so that prog_colour_modifier can work on bits 0x01 and 0x02,
        // then packed again. With byte 17 at 0x04, ColorAuto (code 0xFD) sets flag 0x02 and gives
        // 0x2D.
        uint8_t flags = static_cast<uint8_t>(s.extended[EXT_COLOUR] >> 4);
        (void)prog_colour_modifier(flags, s.code());
        s.extended[EXT_COLOUR] = static_cast<uint8_t>((flags & 0x0F) << 4 | (code & 0x0F));
    } else {
        s.low(EXT_COLOUR, code);
    }
    s.next();
    return 1;
}

void group_colour1(Sgph& s, int k, bool hist) {
    if (s.code() == TOKEN_AUTO) {
        // ColorAuto is a flag beside the stored colour. Hist also stores 0xD in the colour nibble,
        // while Pie and Bar keep the old colour there.
        s.extended[k + 1] |= 0x02;
        if (hist) s.high(k, 0xD);
    } else {
        s.high(k, s.colour());
        s.extended[k + 1] &= static_cast<uint8_t>(~0x02);
    }
}

void group_modifier(Sgph& s, int k) {
    if (s.code() == TOKEN_LIGHTER) {
        s.extended[k + 1] |= 0x01;
    } else {
        // Reached for ColorNormal, since callers come here only after is_modifier accepted the
        // token.
        s.extended[k + 1] &= static_cast<uint8_t>(~0x01);
    }
}

void group_colour2(Sgph& s, int k) {
    s.high(k + 1, s.colour());
    // A colour cancels an earlier ColorClr, whose mark is this nibble; without the reset the new
    // colour 2 would sit next to a mark that says it is cleared.
    s.low(k + 2, 0);
}

// Hist and Pie: colour 1 with its modifier, then colour 2 or ColorClr.
int hist_or_pie_colours(Sgph& s, bool hist) {
    const int k = hist ? EXT_HIST_GROUP : EXT_PIE_GROUP;
    // With its link on, Pie takes no colour 1 or modifier of its own, but colour 2 can still
    // follow a comma. This reads the link byte that colour_link has just written or that was
    // stored before.
    const bool locked = !hist && (s.extended[EXT_LINK] & 0x0F) == 1;
    bool have_colour = false;
    bool have_modifier = false;
    // Accepts a colour and a modifier in either order, at most one of each; a second one ends the
    // loop and is judged by the checks below.
    for (;;) {
        const uint16_t code = s.code();
        if ((is_colour(code) || code == TOKEN_AUTO) && !have_colour) {
            if (locked) return s.fail();
            group_colour1(s, k, hist);
            have_colour = true;
        } else if (is_modifier(code) && !have_modifier) {
            if (locked) return s.fail();
            group_modifier(s, k);
            have_modifier = true;
        } else {
            break;
        }
        s.next();
    }
    if (s.at_end()) return 1;
    int commas = 0;
    while (s.token[0] == TOK_COMMA) {
        ++commas;
        s.next();
    }
    if (commas > 1 && !hist) return s.fail();
    // Without a comma, colour 2 may follow colour 1 directly, but not when colour 1 is absent or a
    // modifier was given; those forms need the comma.
    if (commas == 0 && (!have_colour || have_modifier)) return s.fail();
    if (s.at_end()) return s.fail();
    if (s.code() == TOKEN_CLR && commas > 0) {
        s.low(k + 2, 1);
    } else if (is_colour(s.code())) {
        group_colour2(s, k);
    } else {
        return s.fail();
    }
    s.next();
    return 1;
}

// Bar: three data sets, each colour 1 (with a modifier) and colour 2 or ColorClr.
int bar_colours(Sgph& s) {
    for (int set = 0; set < 3; ++set) {
        // Data sets 1 to 3 use the groups at bytes 22, 24 and 26.
        const int k = EXT_BAR_GROUPS + 2 * set;
        bool have_colour = false;
        bool colour_from_7f = false;
        bool modifier_before = false;
        bool modifier_after = false;
        bool last_was_modifier = false;
        for (;;) {
            const uint16_t code = s.code();
            if ((is_colour(code) || code == TOKEN_AUTO) && !have_colour) {
                group_colour1(s, k, false);
                have_colour = true;
                colour_from_7f = code >> 8 == 0x7F;
                last_was_modifier = false;
            } else if (is_modifier(code) && !modifier_before && !modifier_after) {
                group_modifier(s, k);
                (have_colour ? modifier_after : modifier_before) = true;
                last_was_modifier = true;
            } else {
                break;
            }
            s.next();
        }
        if (s.at_end()) return 1;
        bool after_clr = false;
        if (s.code() == TOKEN_CLR) {
            if (last_was_modifier) return s.fail();
            s.low(k + 2, 1);
            after_clr = true;
        } else if (is_colour(s.code())) {
            if (!have_colour || modifier_before) return s.fail();
            // Two colours written without a comma: when the first has prefix 0x7F and no modifier
            // follows it, the second must have prefix 0xF9.
            if (colour_from_7f && !modifier_after && s.code() >> 8 != 0xF9) return s.fail();
            group_colour2(s, k);
        } else if (s.token[0] == TOK_COMMA) {
            s.next();
            if (s.at_end()) return s.fail();
            // "Red,,Blue" passes here: Red is colour 1 of the first set, the second comma ends
            // that set with its colour 2 unchanged, and Blue becomes colour 1 of the second set.
            if (s.token[0] == TOK_COMMA) {  // an empty colour 2 ends the data set
                if (set == 2) return s.fail();
                s.next();
                if (s.at_end()) return s.fail();
                continue;
            }
            if (s.code() == TOKEN_CLR) {
                s.low(k + 2, 1);
                after_clr = true;
            } else if (is_colour(s.code())) {
                group_colour2(s, k);
            } else {
                return s.fail();
            }
        } else {
            return s.fail();
        }
        s.next();
        if (s.at_end()) return 1;
        // No fourth data set exists, so anything left after the third is an error.
        if (set == 2) return s.fail();
        if (s.token[0] == TOK_COMMA) {
            s.next();
            if (s.at_end()) return s.fail();
        } else if (!after_clr) {
            return s.fail();
        }
    }
    return 1;
}

// MedBox: four colour positions separated by ','; the fourth also takes ColorAuto and a
// modifier.
int medbox_colours(Sgph& s) {
    for (int position = 1;; ++position) {
        if (position < 4) {
            if (is_colour(s.code())) {
                // Two positions share a byte, odd ones in the low nibble: positions 1 and 2 go to
                // byte 18, positions 3 and 4 to byte 19. Position 3 gives 18 + 2 / 2 = 19, low
                // nibble.
                const int at = EXT_MEDBOX_COLOURS + (position - 1) / 2;
                if (position % 2 == 1) {
                    s.low(at, s.colour());
                } else {
                    s.high(at, s.colour());
                }
                s.next();
            }
        } else {
            bool have_colour = false;
            bool have_modifier = false;
            // This is the byte where the Pie group keeps its colour 1 in the high nibble, so only
            // the two low flag bits are changed.
            uint8_t& flags = s.extended[EXT_MEDBOX_FLAGS];
            for (;;) {
                const uint16_t code = s.code();
                if ((is_colour(code) || code == TOKEN_AUTO) && !have_colour) {
                    if (code == TOKEN_AUTO) {
                        flags |= 0x02;
                    } else {
                        s.high(EXT_MEDBOX_COLOURS + 1, s.colour());
                        uint8_t f = flags;
                        (void)prog_colour_modifier(f, code);
                        flags = f;
                    }
                    have_colour = true;
                } else if (is_modifier(code) && !have_modifier) {
                    uint8_t f = flags;
                    (void)prog_colour_modifier(f, code);
                    flags = f;
                    have_modifier = true;
                } else {
                    break;
                }
                s.next();
            }
        }
        if (s.at_end()) return 1;
        // A position without a colour falls through to this test with the comma still in token and
        // keeps its stored colour. A comma after the fourth position is refused.
        if (s.token[0] != TOK_COMMA || position == 4) return s.fail();
        s.next();
        if (s.at_end()) return s.fail();
    }
}

int colour_arguments(Sgph& s, uint16_t type) {
    switch (type) {
        case 1:
        case 2:
        case 3:
        case 8:
            return single_colour(s, true);
        case 4:
            return hist_or_pie_colours(s, true);
        case 30:
            return hist_or_pie_colours(s, false);
        case 31:
            return bar_colours(s);
        case 5:
        case 6:
            return medbox_colours(s);
        // The remaining types take one plain colour; ColorAuto is a syntax error for them.
        default:
            return single_colour(s, false);
    }
}

// ',' then the colour arguments of the slot's type, then the statement end. For the types with
// one colour or ColorAuto, whatever follows the colour is reported at the colour (the token
// after the last ',').
int comma_and_colours(Sgph& s) {
    if (s.token[0] != TOK_COMMA) return s.fail();
    // Taken while the comma is in token, so it points at the first colour token and allows that
    // token to be read again after a failure.
    const uint8_t* const before_colour = s.cursor;
    s.next();
    if (s.at_end()) return s.fail();
    // The colours are chosen by the type in the slot record, not by a parameter, so the new type
    // must already be stored there when this runs.
    if (prog_sgph_colours(s.cursor, s.token, s.record, s.extended) == 0) return 1;
    const uint16_t stored_type = s.field(TYPE);
    if (stored_type == 1 || stored_type == 2 || stored_type == 3 || stored_type == 8) {
        s.cursor = before_colour;
        s.next();
    }
    return s.fail();
}

// The arguments after the type, up to the statement end.
int sgph_arguments(Sgph& s, uint16_t type, bool& outlier_zero) {
    const int argument_class = class_of_type(type);
    bool done = false;
    if (class_arguments(s, argument_class, done) == 0) return 0;
    if (done) return 1;
    if (type == 5 || type == 6) {
        if (s.token[0] != TOK_COMMA) return s.fail();
        s.next();
        if (s.at_end()) return s.fail();
        // The outlier option of the box graph: 1 stores type 6 and 0 stores type 5, whichever of
        // the two type tokens was written.
        if (s.token[0] == '1' || s.token[0] == '0') {
            if (s.token[0] == '1') {
                s.set_field(TYPE, 6);
            } else {
                s.set_field(TYPE, 5);
                // Records that type 5 was asked for explicitly; otherwise prog_exec_sgph restores
                // a stored type 6 at the end.
                outlier_zero = true;
            }
            // Moves to the comma before the colours, which comma_and_colours consumes. An empty
            // option leaves token on that same kind of comma, so both ways meet below.
            s.next();
        } else if (s.code() >> 8 == 0x7F && is_colour(s.code())) {
            // Colours may start here with no outlier option when the first has prefix 0x7F. The
            // comma before it is already consumed, so comma_and_colours cannot be used.
            if (medbox_colours(s) == 0) return 0;
            return s.at_end() ? 1 : s.fail();
        } else if (s.token[0] != TOK_COMMA) {
            return s.fail();
        }
        if (s.at_end()) return 1;
        return comma_and_colours(s);
    }
    const bool with_link = type <= 4 || type == 8 || type == 30 || type == 31;
    if (with_link) {
        if (s.token[0] != TOK_COMMA) return s.fail();
        s.next();
        bool link_on = false;
        if (colour_link(s, argument_class, link_on) == 0) return 0;
        if (s.at_end()) return 1;
        // An active link replaces the graph's own colours, so nothing may follow it. Pie is the
        // exception because its colour 2 can still be given.
        if (link_on && type != 30) return s.fail();
    }
    return comma_and_colours(s);
}

}  // namespace

int prog_sgph_colours(const uint8_t*& cursor, uint8_t* token, uint8_t* slot_record,
                      uint8_t* extended_record) {
    // A local error value: the callee's errors are dropped, and the caller gets just the result
    // code and reports the error itself.
    CalcValue errors{};
    Sgph s{cursor, token, errors, slot_record, extended_record};
    // Tokens left over after valid colours count as a syntax error as well, so success means the
    // statement end is in token.
    if (colour_arguments(s, s.field(TYPE)) == 0 || !s.at_end()) return PROG_SGPH_SYNTAX;
    return 0;
}

int prog_sgph_list_or_none(const uint8_t*& cursor, uint8_t* token, uint16_t& field,
                           CalcValue& value) {
    if (token[0] == TOK_COMMA || tok_is_statement_end(token) != 0) return 0;  // left unchanged
    const uint16_t code = tok_code(token);
    if (code != TOKEN_NONE && !is_list_token(code)) return PROG_SGPH_SYNTAX;
    // Stands in for both records, though it is shorter than an extended one. That works because
    // list_argument touches neither; a helper that writes records must not be called with it.
    uint8_t unused[SLOT_RECORD_BYTES] = {};
    Sgph s{cursor, token, value, unused, unused};
    // Result 1 tells the caller that the list parser's error is already in value, unlike
    // PROG_SGPH_SYNTAX, which leaves the reporting to the caller.
    return list_argument(s, field, true) != 0 ? 0 : 1;
}

int prog_colour_code(uint16_t token, uint8_t& out, int plain) {
    switch (token) {
        case 0x7F34:
            out = 4;
            return 0;
        case 0x7F35:
            out = 1;
            return 0;
        case 0x7F36:
            out = 2;
            return 0;
        case 0xF99B:
            out = 0;
            return 0;
        case 0xF99D:
            out = 5;
            return 0;
        case 0xF99E:
            out = 3;
            return 0;
        case 0xF99F:
            out = 6;
            return 0;
        case TOKEN_AUTO:
            if (plain != 0) return CALC_ERR_SYNTAX;
            // Does not fit in a nibble. Users that store it keep the low half, 0xD, and mark
            // automatic colour in a separate flag.
            out = 0xFD;
            return 0;
        default:
            return CALC_ERR_SYNTAX;
    }
}

int prog_colour_modifier(uint8_t& flags, uint16_t token) {
    switch (token) {
        case TOKEN_AUTO:
            flags |= 0x02;
            return 0;
        case TOKEN_LIGHTER:
            flags |= 0x01;
            return 0;
        case TOKEN_NORMAL:
            flags &= static_cast<uint8_t>(~0x01);
            return 0;
        case 0xF99B:
        case 0xF99D:
        case 0xF99E:
        case 0xF99F:
            flags &= static_cast<uint8_t>(~0x02);
            return 0;
        case 0x7F34:
        case 0x7F35:
        case 0x7F36:
            return 0;
        default:
            return CALC_ERR_SYNTAX;
    }
}

int prog_exec_sgph(const uint8_t*& cursor, uint8_t* token, CalcValue& value) {
    // Slots count from 1 (0xF74A gives 1, 0xF74C gives 3), and the offsets below use that number
    // directly, so the record at index 0 is passed over.
    const int slot = tok_code(token) - TOKEN_SGPH1 + 1;
    uint8_t graph[STATGRAPH_BYTES] = {};
    uint8_t extended[STATGRAPH_EXT_BYTES] = {};
    if (item_statgraph_condex_read(graph, extended) != ITEM_STAT_COND_OK) {
        // When the stored conditions cannot be read, defaults are written and read back once; if
        // that fails too, Memory ERROR is reported.
        if (item_statgraph_cond_default() != ITEM_STAT_COND_OK ||
            item_statgraph_condex_read(graph, extended) != ITEM_STAT_COND_OK) {
            return prog_set_error(value, CALC_ERR_MEMORY);
        }
    }
    // Parsing changes these local copies. A statement that fails halfway returns before the write
    // below, so its partial changes are lost and the stored slot stays as it was.
    Sgph s{cursor, token, value, graph + STATGRAPH_RECORD_BYTES * slot,
           extended + STATGRAPH_EXT_RECORD_BYTES * slot};
    // Kept because the type field is overwritten while parsing, and the outlier choice depends on
    // the earlier type.
    const uint16_t type_before = s.field(TYPE);
    bool outlier_zero = false;
    s.next();
    if (s.code() == TOKEN_DRAW_ON || s.code() == TOKEN_DRAW_OFF) {
        s.set_field(DRAW, s.code() == TOKEN_DRAW_ON ? 1 : 0);
    } else {
        return s.fail();
    }
    s.next();
    if (!s.at_end()) {
        if (s.token[0] != TOK_COMMA) return s.fail();
        s.next();
        const GraphType* type = graph_type_of(s.code());
        if (type == nullptr) return s.fail();
        // Stored before the arguments are read, since the colour parser takes the type from the
        // record.
        s.set_field(TYPE, type->type);
        s.next();
        if (sgph_arguments(s, type->type, outlier_zero) == 0) return 0;
    }
    // A box graph statement without an outlier argument keeps the earlier choice: stored type 6
    // with a new 5 goes back to 6. An explicit 0 sets outlier_zero and lets the 5 stand.
    if (s.field(TYPE) == 5 && type_before == 6 && !outlier_zero) s.set_field(TYPE, 6);
    if (item_statgraph_cond_write_both(graph, extended) != ITEM_STAT_COND_OK) {
        return prog_set_error(value, CALC_ERR_MEMORY);
    }
    // Comes after the successful write, so a refused statement or a failed write leaves the graph
    // data alone.
    prog_graph_invalidate(1);
    prog_sync_cursor(cursor);
    return 1;
}

int prog_exec_stat_calc(uint8_t* token, const uint8_t*& cursor, CalcValue& value,
                        ProgTextScreen& screen) {
    const int type = calc_type_of(tok_code(token));
    // Type 20 takes one data list, the others X and Y. Types 17 and 18 take no frequency, so
    // anything after their second list is a syntax error.
    const bool two_lists = type != 20;
    const bool with_frequency = type != 17 && type != 18;
    tok_next(cursor, token);
    int x = 0;
    int y = 0;
    int frequency = 0;
    if (data_list(x, cursor, token, value) == 0) return 0;
    if (two_lists) {
        if (token[0] != TOK_COMMA) return prog_set_error(value, CALC_ERR_SYNTAX);
        tok_next(cursor, token);
        if (data_list(y, cursor, token, value) == 0) return 0;
    }
    if (with_frequency && tok_is_statement_end(token) == 0) {
        if (token[0] != TOK_COMMA) return prog_set_error(value, CALC_ERR_SYNTAX);
        tok_next(cursor, token);
        if (token[0] == '1') {
            // A constant frequency 1 leaves frequency at 0, which means no list to the size check
            // and to the calculation. It must be the last argument, so 12 is refused.
            tok_next(cursor, token);
            if (tok_is_statement_end(token) == 0) {
                return prog_set_error(value, CALC_ERR_INVALID_TYPE);
            }
        } else if (!is_list_token(tok_code(token))) {
            return prog_set_error(value, CALC_ERR_INVALID_TYPE);
        } else if (data_list(frequency, cursor, token, value) == 0) {
            return 0;
        }
    }
    if (tok_is_statement_end(token) == 0) return prog_set_error(value, CALC_ERR_SYNTAX);
    // Sizes are compared after the whole statement is parsed, so a syntax error takes precedence
    // over a dimension error. Lists of 5, 5 and 4 elements give the dimension error.
    const int32_t size = stat_list_size(x);
    if ((two_lists && stat_list_size(y) != size) ||
        (frequency != 0 && stat_list_size(frequency) != size)) {
        return prog_set_error(value, CALC_ERR_DIMENSION);
    }
    const int residual = system_state.resid_list;
    const bool regression = type != 20 && type != 21;
    // The residual list, when one is set, may not also be an input of a regression. Types 20 and
    // 21 skip the test, and 0 means that no residual list is chosen.
    if (regression && residual != 0 &&
        (residual == x || residual == y || (with_frequency && residual == frequency))) {
        return prog_set_error(value, STEST_ERR_DATA_IN_USE);
    }
    screen.output_kind = OUTPUT_STAT_RESULT;
    int32_t key = 0;
    // The Y list is passed as -1 when the calculation has just one, because y is still 0 then.
    const int code = sgraph_prog_calc_command(prog_graph_profile(), type, x, 0, two_lists ? y : -1,
                                              frequency, key);
    prog_sync_cursor(cursor);
    if (code != 0) return prog_set_error(value, static_cast<uint16_t>(code));
    return 1;
}

int prog_exec_dvar(const uint8_t*& cursor, uint8_t* token, CalcValue& value) {
    DynaCond cond{};
    // The whole record is loaded first, so that writing it back changes the letter and keeps the
    // other dynamic-graph settings.
    if (dyna_cond_load(cond) != 0) return prog_set_error(value, CALC_ERR_MEMORY);
    tok_next(cursor, token);
    const uint16_t letter = tok_code(token);
    // T, X and Y are refused as the dynamic variable, as is a token outside A to Z.
    if (letter < 'A' || letter > 'Z' || letter == 'T' || letter == 'X' || letter == 'Y') {
        return prog_set_error(value, CALC_ERR_SYNTAX);
    }
    // Letters are stored from 1: A becomes 1, B becomes 2 and Z becomes 26.
    cond.letter = static_cast<uint16_t>(letter - 'A' + 1);
    if (const int code = dyna_cond_write(cond); code != 0) {
        return prog_set_error(value, static_cast<uint16_t>(code));
    }
    prog_sync_cursor(cursor);
    tok_next(cursor, token);
    return 1;
}

int prog_exec_stat_setting(const uint8_t*& cursor, uint8_t* token, CalcValue& value,
                           ProgTextScreen& screen) {
    const uint16_t code = tok_code(token);
    if (code == TOKEN_D_VAR) return prog_exec_dvar(cursor, token, value);
    if (code >= TOKEN_SGPH1 && code <= TOKEN_SGPH3) return prog_exec_sgph(cursor, token, value);
    // Tested last because it searches a table; the types in that table are all non-zero, so 0
    // safely means no match.
    if (calc_type_of(code) != 0) return prog_exec_stat_calc(token, cursor, value, screen);
    // Reached when a token is routed here that belongs to none of the three groups, which is
    // reported as a system error rather than a syntax error.
    return prog_set_error(value, CALC_ERR_SYSTEM);
}
