// Setting commands in programs and Rnd (see prog_setting.h).
#include "apps/program/prog_setting.h"

#include <cstring>

#include "apps/program/prog_args.h"
#include "apps/program/prog_files.h"
#include "apps/program/prog_graph_window.h"
#include "apps/program/prog_store.h"
#include "apps/program/prog_strings.h"
#include "base/system_state.h"
#include "engines/graph/prog/graph_prog.h"
#include "eval/format_number.h"
#include "eval/token_cursor.h"
#include "number/number_utils.h"
#include "storage/alpha.h"
#include "storage/background_link.h"
#include "storage/files/fls_file.h"
#include "storage/files/fls_path.h"
#include "storage/files/picture_file.h"
#include "storage/graph/graph_funcs.h"
#include "storage/graph/graph_work.h"
#include "storage/graph/recur_values.h"
#include "storage/list_attrs.h"
#include "storage/list_items.h"
#include "storage/stat_temps.h"
#include "sysui/capture.h"
#include "sysui/vwin_screen.h"
#include "value/alpha_read.h"
#include "value/value.h"

namespace {

// What a changed setting makes the graph applications forget.
enum PostAction : uint8_t {
    // Only the setting byte changes; no graph data is dropped.
    POST_NONE = 0,
    POST_REDRAW = 1,       // prog_graph_invalidate(1)
    POST_FORGET = 2,       // prog_graph_invalidate(0)
    POST_GRAPH_TABLE = 3,  // the graph table and coordinates
    POST_RECUR_TABLE = 4,  // the recursion table and coordinates
};

// A command that takes no argument: it stores one fixed byte in one field of system_state and then
// runs its post action.
struct ByteCommand {
    uint16_t code;
    // A pointer to member, so one loop can write any of the byte settings.
    uint8_t SystemState::*field;
    uint8_t value;
    PostAction post;
};

// Searched from the top before any other command group, and the first match wins, so a code listed
// here does not reach the switch in prog_exec_setting. Example: 0xDB stores 1 in angle_unit and
// then invalidates the graph. The values are stored forms and may have gaps, as grid uses 0, 1 and
// 3. Some fields are also written by commands with arguments: variable_list, resid_list, list_file
// and background_picture.
constexpr ByteCommand BYTE_COMMANDS[] = {
    {0xDA, &SystemState::angle_unit, 0, POST_REDRAW},
    {0xDB, &SystemState::angle_unit, 1, POST_REDRAW},
    {0xDC, &SystemState::angle_unit, 2, POST_REDRAW},
    {0xF763, &SystemState::func_type, 0, POST_NONE},
    {0xF764, &SystemState::func_type, 1, POST_NONE},
    {0xF765, &SystemState::func_type, 2, POST_NONE},
    {0xF767, &SystemState::func_type, 3, POST_NONE},
    {0xF76A, &SystemState::func_type, 4, POST_NONE},
    {0xF76B, &SystemState::func_type, 5, POST_NONE},
    {0xF76C, &SystemState::func_type, 6, POST_NONE},
    {0xF76D, &SystemState::func_type, 7, POST_NONE},
    {0xF768, &SystemState::func_type, 8, POST_NONE},
    {0xF769, &SystemState::func_type, 9, POST_NONE},
    {0xF76E, &SystemState::func_type, 10, POST_NONE},
    {0xF76F, &SystemState::func_type, 11, POST_NONE},
    {0xF770, &SystemState::draw_type, 0, POST_NONE},
    {0xF771, &SystemState::draw_type, 1, POST_NONE},
    {0xF7C5, &SystemState::derivative_display, 0, POST_GRAPH_TABLE},
    {0xF7D5, &SystemState::derivative_display, 1, POST_GRAPH_TABLE},
    {0xF7C3, &SystemState::coord_display, 0, POST_NONE},
    {0xF7D3, &SystemState::coord_display, 1, POST_NONE},
    {0xF77D, &SystemState::grid, 0, POST_REDRAW},
    {0xF77A, &SystemState::grid, 1, POST_REDRAW},
    {0xF77C, &SystemState::grid, 3, POST_REDRAW},
    {0xF7C2, &SystemState::axes, 0, POST_REDRAW},
    {0xF7D2, &SystemState::axes, 1, POST_REDRAW},
    {0xF99A, &SystemState::axes, 3, POST_REDRAW},
    {0xF7C4, &SystemState::label, 0, POST_NONE},
    {0xF7D4, &SystemState::label, 1, POST_NONE},
    {0xF760, &SystemState::keep_vwin, 0, POST_NONE},
    {0xF761, &SystemState::keep_vwin, 1, POST_NONE},
    {0xF7C0, &SystemState::func_label, 0, POST_NONE},
    {0xF7D0, &SystemState::func_label, 1, POST_NONE},
    {0xF7C1, &SystemState::simul_graph, 0, POST_NONE},
    {0xF7D1, &SystemState::simul_graph, 1, POST_NONE},
    {0xF7C7, &SystemState::sigma_display, 0, POST_RECUR_TABLE},
    {0xF7D7, &SystemState::sigma_display, 1, POST_RECUR_TABLE},
    {0xF9B6, &SystemState::payment_timing, 0, POST_NONE},
    {0xF9B5, &SystemState::payment_timing, 1, POST_NONE},
    {0xF9B9, &SystemState::date_mode, 0, POST_NONE},
    {0xF9BA, &SystemState::date_mode, 1, POST_NONE},
    {0xF908, &SystemState::complex_mode, 0, POST_REDRAW},
    {0xF909, &SystemState::complex_mode, 1, POST_REDRAW},
    {0xF90A, &SystemState::complex_mode, 2, POST_REDRAW},
    {0xF778, &SystemState::background_picture, 0, POST_NONE},
    {0xF776, &SystemState::resid_list, 0, POST_NONE},
    {0xF7B8, &SystemState::list_file, 1, POST_REDRAW},
    {0xF7B9, &SystemState::list_file, 2, POST_REDRAW},
    {0xF7BA, &SystemState::list_file, 3, POST_REDRAW},
    {0xF7BB, &SystemState::list_file, 4, POST_REDRAW},
    {0xF7BC, &SystemState::list_file, 5, POST_REDRAW},
    {0xF7BD, &SystemState::list_file, 6, POST_REDRAW},
    {0xF788, &SystemState::variable_list, 0, POST_GRAPH_TABLE},
    {0xF7B2, &SystemState::variable_list, 1, POST_GRAPH_TABLE},
    {0xF7B3, &SystemState::variable_list, 2, POST_GRAPH_TABLE},
    {0xF7B4, &SystemState::variable_list, 3, POST_GRAPH_TABLE},
    {0xF7B5, &SystemState::variable_list, 4, POST_GRAPH_TABLE},
    {0xF7B6, &SystemState::variable_list, 5, POST_GRAPH_TABLE},
    {0xF7B7, &SystemState::variable_list, 6, POST_GRAPH_TABLE},
    {0xF7C6, &SystemState::dyna_locus, 0, POST_NONE},
    {0xF7D6, &SystemState::dyna_locus, 1, POST_NONE},
    {0xF7BE, &SystemState::fast_dyna, 0, POST_NONE},
    {0xF7BF, &SystemState::fast_dyna, 1, POST_NONE},
    {0xF71C, &SystemState::sketch_line, 0, POST_NONE},
    {0xF71D, &SystemState::sketch_line, 1, POST_NONE},
    {0xF71E, &SystemState::sketch_line, 2, POST_NONE},
    {0xF71F, &SystemState::sketch_line, 3, POST_NONE},
    {0xF9F4, &SystemState::sketch_line, 4, POST_NONE},
    {0xF7CE, &SystemState::fraction_result, 0, POST_NONE},
    {0xF7CD, &SystemState::fraction_result, 1, POST_NONE},
    {0xF787, &SystemState::q1q3_type, 0, POST_NONE},
    {0xF789, &SystemState::q1q3_type, 1, POST_NONE},
    {0xF919, &SystemState::ineq_fill, 0, POST_FORGET},
    {0xF92B, &SystemState::ineq_fill, 1, POST_FORGET},
    {0xF9BB, &SystemState::periods, 0, POST_NONE},
    {0xF9BC, &SystemState::periods, 1, POST_NONE},
    {0xF730, &SystemState::simplify_setting, 0, POST_NONE},
    {0xF731, &SystemState::simplify_setting, 1, POST_NONE},
};

// Tokens of kind 1 that are only arguments of other commands.
constexpr uint16_t ARGUMENT_ONLY[] = {
    0xF732, 0xF733, 0xF735, 0xF74D, 0xF74E, 0xF74F, 0xF750, 0xF751, 0xF752,
    0xF753, 0xF754, 0xF755, 0xF756, 0xF757, 0xF758, 0xF759, 0xF75A, 0xF75B,
    0xF75C, 0xF75D, 0xF75E, 0xF772, 0xF7CC, 0xF7DC, 0xF9BE, 0xF9BF,
};

// Two-byte kind-1 codes without a command: the rest of the statement is skipped.
bool skipped_code(uint16_t code) {
    // The gap from 0x7F34 to 0x7F36 is deliberate ground to keep: those are colour tokens, read by
    // colour_code.
    return (code >= 0x7F31 && code <= 0x7F33) || (code >= 0x7F37 && code <= 0x7F39);
}

// Examination mode 1 with its type 3 refuses the inequality types.
bool exam_refuses_inequality(uint16_t code) {
    // The range covers the codes that store func_type 4 to 11 in the table. The codes for types 0
    // to 3 lie below it and stay allowed.
    const bool inequality = (code >= 0xF768 && code <= 0xF76F && code != 0xF767);
    return inequality && exam_state.load() == 1 && exam_variant.load() == 3;
}

// Refused as a target by graph_target with an invalid-type error, where other unknown tokens go on
// to the function-number reader.
constexpr uint16_t TOKEN_SUBSCRIPT_N = 0x7FA3;
// The display_format byte has three parts: bit 7 is the Eng flag, bits 4 to 6 choose Norm 1, Norm
// 2, Fix or Sci, and the low four bits hold the digit count. Fix 3 with Eng on is 0x80 | 0x20 | 3
// = 0xA3.
constexpr uint8_t DISPLAY_ENG = 0x80;
constexpr uint8_t DISPLAY_NORM1 = 0x00;
constexpr uint8_t DISPLAY_NORM2 = 0x10;
constexpr uint8_t DISPLAY_FIX = 0x20;
constexpr uint8_t DISPLAY_SCI = 0x30;

// The recursion formula (1 a, 2 b, 3 c) a target token names; 0 for none.
int recursion_formula(uint16_t code) {
    switch (code) {
        case 0x7FA0:
        case 0x7FA1:
        case 0x7FA2:
            return 1;
        case 0x7FA7:
        case 0x7FA8:
        case 0x7FA9:
            return 2;
        case 0xF912:
        case 0xF913:
        case 0xF914:
            return 3;
        default:
            return 0;
    }
}

// The colour code of a colour token; -1 for another token.
int colour_code(uint16_t code) {
    switch (code) {
        case 0xF99B:
            return 0;
        case 0x7F35:
            return 1;
        case 0x7F36:
            return 2;
        case 0xF99E:
            return 3;
        case 0x7F34:
            return 4;
        case 0xF99D:
            return 5;
        case 0xF99F:
            return 6;
        default:
            return -1;
    }
}

// Sets the convention used by the command readers here: 1 means go on, 0 means stop with the error
// already in value. Commands that call it before writing a setting leave that setting unchanged
// when extra tokens follow.
int end_or_syntax(const uint8_t* token, CalcValue& value) {
    return tok_is_statement_end(token) != 0 ? 1 : prog_set_error(value, CALC_ERR_SYNTAX);
}

// mode_before is the graph mode read before the command changed anything. It is needed because the
// table branch compares it with the mode found after the deletion.
void run_post(PostAction post, uint8_t mode_before) {
    switch (post) {
        case POST_REDRAW:
            prog_graph_invalidate(1);
            break;
        case POST_FORGET:
            prog_graph_invalidate(0);
            break;
        case POST_GRAPH_TABLE:
        case POST_RECUR_TABLE:
            // The two tables differ only in what is deleted; the coordinate values and the mode
            // are handled alike for both.
            if (post == POST_GRAPH_TABLE) {
                graph_table_delete();
            } else {
                recur_table_delete();
            }
            graph_coordval_clear();
            // When the mode reads 0 after the deletion but was set before, it is put back to
            // plain. A mode that was 0 from the start stays 0.
            if (graph_grpmode_read() == 0 && mode_before != 0) {
                (void)graph_grpmode_write(GRPMODE_PLAIN);
            }
            break;
        case POST_NONE:
            break;
    }
}

// A graph function number 1..20 after the command (its first token in the buffer), read by the
// graph commands' own reader so that Tangent Y1 and G SelOn 1 refuse the same numbers.
int function_number(int32_t& n, const uint8_t*& cursor, uint8_t* token, CalcValue& value) {
    // The reader answers an error code, with 0 for success, which is the reverse of the 1 and 0
    // used by the command functions; the lines below translate between the two.
    const int code = graph_eval_arg_error(token, cursor, n);
    if (code != 0) return prog_set_error(value, code);
    return 1;
}

// Norm, Fix, Sci, Eng, EngOn, EngOff.
int display_format(uint16_t code, const uint8_t*& cursor, uint8_t* token, CalcValue& value) {
    uint8_t& format = system_state.display_format;
    // Kept aside because Norm, Fix and Sci rebuild the whole byte and would otherwise switch Eng
    // off.
    const uint8_t eng = format & DISPLAY_ENG;
    tok_next(cursor, token);
    switch (code) {
        case 0xD9:  // Norm
            if (tok_is_statement_end(token) != 0) {
                // Norm without a number toggles: from Norm 1 it goes to Norm 2, and from Norm 2,
                // Fix or Sci it goes to Norm 1.
                format = static_cast<uint8_t>(
                    eng | ((format & 0x70) == 0 ? DISPLAY_NORM2 : DISPLAY_NORM1));
                return 1;
            }
            if (token[0] != '1' && token[0] != '2')
                return prog_set_error(value, CALC_ERR_INVALID_TYPE);
            {
                // The choice is held until the statement end has been seen, so Norm 12 is an error
                // and leaves the format as it was.
                const uint8_t norm = token[0] == '1' ? DISPLAY_NORM1 : DISPLAY_NORM2;
                tok_next(cursor, token);
                if (tok_is_statement_end(token) == 0) {
                    return prog_set_error(value, CALC_ERR_INVALID_TYPE);
                }
                format = static_cast<uint8_t>(eng | norm);
            }
            return 1;
        case 0xE3:  // Fix
        case 0xE4:  // Sci
        {
            // Exactly one digit token is taken. Fix 10 fails at its second digit, before the
            // format is written.
            if (token[0] < '0' || token[0] > '9')
                return prog_set_error(value, CALC_ERR_INVALID_TYPE);
            const uint8_t digit = static_cast<uint8_t>(token[0] - '0');
            tok_next(cursor, token);
            if (tok_is_statement_end(token) == 0)
                return prog_set_error(value, CALC_ERR_INVALID_TYPE);
            // Sci 4 with Eng off gives 0x30 | 4 = 0x34. prog_exec_rnd takes the byte apart again
            // in the same way.
            format = static_cast<uint8_t>(eng | (code == 0xE3 ? DISPLAY_FIX : DISPLAY_SCI) | digit);
            return 1;
        }
        case 0xDD:  // Eng
            // Eng flips the flag, while the two commands below set it or clear it whatever it was.
            format ^= DISPLAY_ENG;
            break;
        case 0xF90B:
            format |= DISPLAY_ENG;
            break;
        default:  // EngOff
            format &= static_cast<uint8_t>(~DISPLAY_ENG);
            break;
    }
    return end_or_syntax(token, value);
}

// Bin, Oct, Dec, Hex inside a Base-N program.
int number_base(uint16_t code, const uint8_t*& cursor, uint8_t* token, CalcValue& value) {
    // Zero means the program is not a Base-N program, and there these commands are syntax errors.
    if (system_state.base_n_mode == 0) return prog_set_error(value, CALC_ERR_SYNTAX);
    tok_next(cursor, token);
    if (end_or_syntax(token, value) == 0) return 0;
    // Each value stored is non-zero, so a change of base cannot switch Base-N mode off for the
    // commands that follow.
    system_state.base_n_mode = code == 0xD6 ? 1 : code == 0xD7 ? 7 : code == 0xD4 ? 9 : 15;
    return 1;
}

// anType, an+1Type, an+2Type, Sel a0, Sel a1.
int recursion_type(uint16_t code, const uint8_t*& cursor, uint8_t* token, CalcValue& value) {
    tok_next(cursor, token);
    if (end_or_syntax(token, value) == 0) return 0;
    // A reference, so the two Sel commands below change the stored type directly.
    uint8_t& type = system_state.recursion_type;
    switch (code) {
        case 0xF910:  // Sel a0
            // Types 1 and 2 form one pair, 3 and 4 another, the lower for a0 and the higher for
            // a1. Sel a0 turns 4 into 3 and 2 into 1; a type already at a0, or outside the pairs,
            // is left alone.
            if (type == 4 || type == 2) type = static_cast<uint8_t>(type - 1);
            return 1;
        case 0xF911:  // Sel a1
            if (type == 3 || type == 1) type = static_cast<uint8_t>(type + 1);
            return 1;
        case 0xF790:  // anType
            (void)recur_set_type(1);
            break;
        case 0xF791:  // an+1Type
            (void)recur_set_type(2);
            break;
        default:  // an+2Type
            (void)recur_set_type(3);
            break;
    }
    // Reached only by the three type commands, as both Sel commands have returned. A change of
    // type deselects all three formulas.
    for (int formula = 1; formula <= 3; ++formula) {
        if (recur_formula_flag_set_prog(formula, 0) != 0) {
            return prog_set_error(value, CALC_ERR_MEMORY);
        }
    }
    return 1;
}

// A recursion target or a graph function number, then the statement end. formula: 1..3, or 0
// with the function number in n.
int graph_target(int& formula, int32_t& n, const uint8_t*& cursor, uint8_t* token,
                 CalcValue& value) {
    // Reads through to the statement end before the caller writes anything. When formula comes
    // back non-zero, n has not been set, so callers must look at formula first.
    tok_next(cursor, token);
    if (tok_code(token) == TOKEN_SUBSCRIPT_N) return prog_set_error(value, CALC_ERR_INVALID_TYPE);
    formula = recursion_formula(tok_code(token));
    if (formula != 0) {
        tok_next(cursor, token);
        return end_or_syntax(token, value);
    }
    // A missing target is caught here as a syntax error, before the function-number reader sees
    // the end token.
    if (tok_is_statement_end(token) != 0) return prog_set_error(value, CALC_ERR_SYNTAX);
    if (function_number(n, cursor, token, value) == 0) return 0;
    return end_or_syntax(token, value);
}

// NormalG, ThickG, BrokenThickG, DotG, ThinG.
int line_style(uint16_t code, const uint8_t*& cursor, uint8_t* token, CalcValue& value,
               uint8_t mode_before) {
    // The style numbers are the stored form; the last one, 18, belongs to 0xF9F5, the one
    // remaining code the dispatcher sends here.
    const uint8_t style = code == 0xF72B   ? 2
                          : code == 0xF72C ? 3
                          : code == 0xF72D ? 5
                          : code == 0xF73F ? 8
                                           : 18;
    int formula = 0;
    int32_t n = 0;
    if (graph_target(formula, n, cursor, token, value) == 0) return 0;
    if (formula != 0) {
        // A formula without text has no style to keep, so nothing is written and the command still
        // succeeds.
        if (recur_formula_length(formula) != 0 &&
            recur_formula_style_write(formula, style, 1) != 0) {
            return prog_set_error(value, CALC_ERR_MEMORY);
        }
        return 1;
    }
    // A function number whose type reads 0 is passed over in the same way, without an error.
    if (gfunc_type_read(n) != 0 && gfunc_style_write(n, style, 1) != 0) {
        return prog_set_error(value, CALC_ERR_MEMORY);
    }
    // Applies to graph functions only; the recursion branch has already returned and leaves the
    // mode as it is.
    if (mode_before != 0) (void)graph_grpmode_write(GRPMODE_PLAIN);
    return 1;
}

// SetG-Color colour, target; Plot/Line-Color colour.
int colour_command(uint16_t code, const uint8_t*& cursor, uint8_t* token, CalcValue& value,
                   uint8_t mode_before) {
    tok_next(cursor, token);
    const int colour = colour_code(tok_code(token));
    if (colour < 0) return prog_set_error(value, CALC_ERR_SYNTAX);
    // This form ends after its colour and sets the sketch colour; the other one goes on with a
    // comma and a target.
    if (code == 0xF999) {
        tok_next(cursor, token);
        if (end_or_syntax(token, value) == 0) return 0;
        system_state.sketch_colour = static_cast<uint8_t>(colour);
        return 1;
    }
    tok_next(cursor, token);
    if (prog_expect_comma(token, value, 1) == 0) return 0;
    int formula = 0;
    int32_t n = 0;
    if (graph_target(formula, n, cursor, token, value) == 0) return 0;
    int failed = 0;
    if (formula != 0) {
        // As with line styles, an empty formula or a function of type 0 takes no colour and raises
        // no error.
        if (recur_formula_length(formula) != 0) {
            failed =
                graph_colour_record_write(GRAPH_GRECUR_SIZE, formula, MCS_KIND_GRAPH_FUNC, "GRECUR",
                                          graph_grecur_defaults, static_cast<uint8_t>(colour));
        }
    } else if (gfunc_type_read(n) != 0) {
        failed = graph_func_colour_write(n, static_cast<uint8_t>(colour));
        // Same repair as in run_post: if the mode reads 0 after the write but was set before, it
        // returns to plain.
        if (graph_grpmode_read() == 0 && mode_before != 0) {
            (void)graph_grpmode_write(GRPMODE_PLAIN);
        }
    }
    return failed != 0 ? prog_set_error(value, CALC_ERR_MEMORY) : 1;
}

// G, T, D SelOn/SelOff with an optional function number; R SelOn/SelOff with a formula.
int selection(uint16_t code, const uint8_t*& cursor, uint8_t* token, CalcValue& value) {
    // The code carries both choices in its low byte: the high half is C for on and D for off, the
    // low half names the group. 0xF7C8 is G SelOn, and 0xF7DA is D SelOff.
    const int on = (code & 0xF0) == 0xC0 ? 1 : 0;
    const int which = code & 0x0F;  // 8 G, 9 T, A D, B R
    tok_next(cursor, token);
    if (which == 0xB) {
        // Without a target the command covers all three formulas; a named one narrows the loop to
        // itself.
        int first = 1;
        int last = 3;
        if (tok_is_statement_end(token) == 0) {
            first = last = recursion_formula(tok_code(token));
            if (first == 0) return prog_set_error(value, CALC_ERR_SYNTAX);
            tok_next(cursor, token);
            if (end_or_syntax(token, value) == 0) return 0;
        }
        // A formula item without a text keeps its selection too; a missing one is left alone.
        for (int f = first; f <= last; ++f) {
            if (recur_formula_flag_set_prog(f, on) != 0) {
                return prog_set_error(value, CALC_ERR_MEMORY);
            }
        }
        return 1;
    }
    const uint8_t bit = which == 8   ? GFUNC_SELECT_GRAPH
                        : which == 9 ? GFUNC_SELECT_TABLE
                                     : GFUNC_SELECT_DYNA;
    int32_t first = 1;
    // Without a number all twenty functions are set. A number makes first and last equal, so the
    // same loop writes just that one.
    int32_t last = 20;
    if (tok_is_statement_end(token) == 0) {
        if (function_number(first, cursor, token, value) == 0) return 0;
        if (end_or_syntax(token, value) == 0) return 0;
        last = first;
    }
    for (int32_t n = first; n <= last; ++n) {
        // The answer here is an error code, so 0 means success. A function whose type cannot take
        // the Dyna selection also answers 0, and the loop goes on to the next.
        if (prog_gfunc_select(bit, n, on) != 0) return prog_set_error(value, CALC_ERR_MEMORY);
    }
    return 1;
}

// Resid-List, VarList (a list reference), File n (1..6).
int list_choice(uint16_t code, const uint8_t*& cursor, uint8_t* token, CalcValue& value) {
    tok_next(cursor, token);
    int32_t number = 0;
    if (code == 0xF91C) {
        // The upper limit of 6 goes to the argument reader; the lower one is tested on the next
        // line, so File 0 is a domain error.
        if (prog_eval_real_arg(number, cursor, token, value, 6) == 0) return 0;
        if (number < 1) return prog_set_error(value, CALC_ERR_DOMAIN);
    } else {
        int list = 0;
        if (prog_parse_list_arg(list, token, cursor, value) == 0) return 0;
        number = list;
    }
    // The number is stored only after the statement end has been checked, so a faulty statement
    // leaves the old choice in place.
    if (end_or_syntax(token, value) == 0) return 0;
    const uint8_t n = static_cast<uint8_t>(number);
    if (code == 0xF777) {
        system_state.resid_list = n;  // the residual list
    } else if (code == 0xF91D) {
        system_state.variable_list = n;  // the variable list
        // The mode is read here, before the table is deleted, which is what run_post expects of
        // mode_before. The outcome matches the table rows that set variable_list to a fixed
        // number.
        run_post(POST_GRAPH_TABLE, graph_grpmode_read());
    } else {
        system_state.list_file = n;
        // Same effect as POST_REDRAW on the table rows that set list_file.
        prog_graph_invalidate(1);
    }
    return 1;
}

// 1 when the picture file at path carries a V-Window section that can be read.
bool picture_has_vwindow(const FlsChar* path) {
    const FlsHandle handle = fls_open(path, FLS_OPEN_READ);
    // A file that cannot be opened counts as having no V-Window. Nothing needs closing, as there
    // is no handle.
    if (handle < 0) return false;
    PictureHeader header{};
    PictureVWindowSection section{};
    bool readable = false;
    if (memfile_pict_header_read(&header, handle) == 0) {
        // The first kind of section wins when both flags are set. A failed header read or a
        // missing section leaves readable false, and all these paths reach the close below.
        if ((header.flags & PICTURE_SECTION_VWINDOW) != 0) {
            readable = memfile_pict_vwin_read(handle, &section) == 0;
        } else if ((header.flags & PICTURE_SECTION_VWINDOW2) != 0) {
            readable = memfile_pict_vwin2_read(handle, &section) == 0;
        }
    }
    (void)fls_close(handle);
    return readable;
}

// BG-Pict "name" or BG-Pict n (1..20), optionally ",0" or ",1" (1 also takes the picture's
// V-Window).
int background_picture(const uint8_t*& cursor, uint8_t* token, CalcValue& value) {
    tok_next(cursor, token);
    FlsChar path[FLS_PATH_BUFFER] = {};
    if (token[0] == '"') {
        // The path reader answers 0 or an error code, which is handed on as the command's error.
        const int code = prog_picture_file_path(cursor, token, path);
        if (code != 0) return prog_set_error(value, static_cast<uint16_t>(code));
    } else {
        int32_t n = 0;
        if (prog_eval_real_arg(n, cursor, token, value, 20) == 0) return 0;
        if (n < 1) return prog_set_error(value, CALC_ERR_DOMAIN);
        // The numbered pictures live in the storage memory's picture folder.
        capture_file_path(n, CAPTURE_KIND_PICTURE, path, 1);
    }
    int take_vwindow = 0;
    if (tok_skip_comma(cursor, token) != 0) {
        // After the comma one token is accepted, 0 or 1, and the statement end check below refuses
        // anything after it. With no comma the V-Window is not taken.
        if (token[0] != '0' && token[0] != '1') return prog_set_error(value, CALC_ERR_INVALID_TYPE);
        take_vwindow = token[0] == '1' ? 1 : 0;
        tok_next(cursor, token);
    }
    if (end_or_syntax(token, value) == 0) return 0;
    // The arguments are read first; the examination mode then refuses the command.
    if (exam_state.load() == 1) return prog_set_error(value, CALC_ERR_EXAM_MODE);
    if (take_vwindow != 0) {
        // A file without a V-Window leaves the V-Window alone; one whose V-Window cannot be
        // written is a memory error.
        VWindow record{};
        // The first call fails both for a picture without a V-Window and for a failed write. The
        // second looks into the file to tell them apart, and only a picture with a readable
        // V-Window leads to the error.
        if (vwin_read_from_picture_file(path, &record) != 0 && picture_has_vwindow(path)) {
            return prog_set_error(value, CALC_ERR_MEMORY);
        }
    }
    if (item_background_write(path) != 0) return prog_set_error(value, CALC_ERR_MEMORY);
    // Byte 44: the picture's number when its file name is one of the twenty numbered ones.
    int32_t start = 0;
    // Leaves start just behind the last backslash, at the file name. A path without a backslash
    // keeps start at 0, so the whole path is taken as the name.
    for (int32_t i = 0; i < FLS_PATH_BUFFER && path[i] != 0; ++i) {
        if (path[i] == '\\') start = i + 1;
    }
    const int32_t number = capture_picture_number_from_name(path + start);
    // 1 to 20 name a numbered picture, and 21 stands for a picture with any other name. 0 is kept
    // for no background, the value the 0xF778 table row stores.
    system_state.background_picture = static_cast<uint8_t>(number >= 1 ? number : 21);
    return 1;
}

}  // namespace

// Zero resets the graph work; any other value only puts a set graph mode back to plain. Both ways
// drop the statistical graphs' temporary data. A mode of 0 is not raised, so nothing is marked as
// drawn by this call.
void prog_graph_invalidate(int full) {
    if (full == 0) {
        graph_work_reset();
    } else if (graph_grpmode_read() != 0) {
        (void)graph_grpmode_write(GRPMODE_PLAIN);
    }
    // What the statistical graphs drew from: slots 0 to 3, the common lists, the colour lists.
    sgraph_temp_clear_all();
}

// Answers 0 or an error code, not the 1 and 0 of the command functions. The Dyna selection applies
// to the Y, R and parametric types; other types are skipped with 0, so D SelOn without a number
// can run over all twenty functions without stopping.
int prog_gfunc_select(uint8_t bit, int n, int on) {
    if (bit == GFUNC_SELECT_DYNA) {
        const uint16_t type = gfunc_type_read(n);
        if (type != GFUNC_TYPE_Y && type != GFUNC_TYPE_R && type != GFUNC_TYPE_PARAM) return 0;
    }
    return prog_gfunc_flag_write(n, on, bit);
}

int prog_gfunc_flag_write(int n, int on, uint8_t bit) {
    // Selecting or deselecting changes what a graph would show, so a set graph mode goes back to
    // plain before the flag is written.
    if (graph_grpmode_read() != 0) (void)graph_grpmode_write(GRPMODE_PLAIN);
    return gfunc_flag_set_keep(n, on, bit) != 0 ? CALC_ERR_MEMORY : 0;
}

// Tries the groups in a fixed order: the table of fixed settings, tokens that are valid only as
// arguments, codes whose statement is skipped, the commands with their own readers, and last the
// graph settings. It answers 1 when the statement was carried out and 0 with the error in value.
int prog_exec_setting(const uint8_t*& cursor, uint8_t* token, CalcValue& value,
                      ProgTextScreen& screen) {
    tok_first(cursor, token);
    const uint16_t code = tok_code(token);
    // Read before any command runs, because several of them compare it with the mode found after
    // their changes.
    const uint8_t mode_before = graph_grpmode_read();
    for (const ByteCommand& command : BYTE_COMMANDS) {
        if (command.code != code) continue;
        // The examination check comes before the next token is read, so a refused type gives the
        // examination error even when the rest of the statement is faulty.
        if (exam_refuses_inequality(code)) return prog_set_error(value, CALC_ERR_EXAM_MODE);
        tok_next(cursor, token);
        if (end_or_syntax(token, value) == 0) return 0;
        // Written after the statement end check, so a command followed by stray tokens changes
        // nothing.
        system_state.*command.field = command.value;
        run_post(command.post, mode_before);
        return 1;
    }
    for (const uint16_t argument : ARGUMENT_ONLY) {
        // Standing at the start of a statement, such a token has no command to belong to.
        if (argument == code) return prog_set_error(value, CALC_ERR_SYNTAX);
    }
    if (skipped_code(code)) {
        tok_skip_to_statement_end(cursor, token);
        // A display stop that ends a skipped statement is turned into a colon, so the caller sees
        // a plain separator and does not stop to show a result the statement did not produce.
        if (token[0] == TOK_DISPLAY_STOP) token[0] = TOK_COLON;
        return 1;
    }
    switch (code) {
        case 0xD9:
        case 0xE3:
        case 0xE4:
        case 0xDD:
        case 0xF90B:
        case 0xF90C:
            return display_format(code, cursor, token, value);
        case 0xD4:
        case 0xD5:
        case 0xD6:
        case 0xD7:
            return number_base(code, cursor, token, value);
        case 0xF790:
        case 0xF791:
        case 0xF792:
        case 0xF910:
        case 0xF911:
            return recursion_type(code, cursor, token, value);
        case 0xF72B:
        case 0xF72C:
        case 0xF72D:
        case 0xF73F:
        case 0xF9F5:
            return line_style(code, cursor, token, value, mode_before);
        case 0xF998:
        case 0xF999:
            return colour_command(code, cursor, token, value, mode_before);
        case 0xF7C8:
        case 0xF7D8:
        case 0xF7C9:
        case 0xF7D9:
        case 0xF7CA:
        case 0xF7DA:
        case 0xF7CB:
        case 0xF7DB:
            return selection(code, cursor, token, value);
        case 0xF777:
        case 0xF91D:
        case 0xF91C:
            return list_choice(code, cursor, token, value);
        case 0xF779:
            return background_picture(cursor, token, value);
        default:
            break;
    }
    // Factor, ViewWindow, the graph memories and the statistics commands.
    const bool one_byte_setting = code <= 0xFF && code != 0xEA && code != 0xEB;
    // Two-byte codes not handled above, and the one-byte codes 0xEA and 0xEB, go to the graph
    // settings with their token still current. Other one-byte codes do nothing here but step to
    // the next token.
    if (!one_byte_setting) return prog_exec_graph_setting(cursor, token, value, screen);
    tok_next(cursor, token);
    return 1;
}

int prog_exec_rnd(const uint8_t*& cursor, CalcValue& value, uint8_t* token) {
    CalcValue ans{};
    // Ans always has a slot.
    (void)item_alpha_get(ALPHA_CODE_ANS, ans);
    // A list, matrix or other kind of value in Ans cannot be rounded here and is a syntax error.
    if (value_kind(ans) != VALUE_KIND_NUMBER) return prog_set_error(value, CALC_ERR_SYNTAX);
    // The Eng flag is masked off because it plays no part in the rounding, and the Norm 2
    // comparison below would fail with it set.
    const uint8_t format = system_state.display_format & 0x7F;
    const uint8_t digits = format & 0x0F;
    // Rounds as the current display format does: 0x23 means Fix with 3 digits, and 0x34 means Sci
    // with 4. The default branch covers both Norm settings, told apart by the whole remaining
    // byte.
    switch (format & 0x70) {
        case DISPLAY_FIX:
            fmt_value_round_mode(ans, digits);
            break;
        case DISPLAY_SCI:
            fmt_value_round_mode3(ans, digits);
            break;
        default:
            fmt_value_round(ans, format == DISPLAY_NORM2 ? FMT_ROUND_NORM2 : FMT_ROUND_NORM1);
            break;
    }
    value = ans;
    // A rounding that ends in an error value still becomes the statement's result but is not
    // stored, so Ans keeps its former number. A failed store ends the command with 0.
    if (value_error_code(ans) == 0 && prog_store_ans(ans) == 0) return 0;
    // The dispatcher has read Rnd itself: what comes next is the statement's end.
    tok_next(cursor, token);
    return 1;
}
