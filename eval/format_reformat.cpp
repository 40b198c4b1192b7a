// Reformatting keys and commands: the toggles between fraction and decimal and between mixed and
// improper fraction, the exponent steps, each for a shown result and for an editor cell.
#include "eval/format_reformat.h"

#include "base/system_state.h"
#include "eval/format_number.h"
#include "eval/format_text.h"
#include "eval/number_writers.h"
#include "value/value_convert.h"
#include "value/value_functions.h"

namespace {

bool is_complex(const CalcValue& v) {
    return (v.bytes[0] & VALUE_MARK_COMPLEX) != 0;
}

bool is_fraction(const uint8_t* part) {
    return (part[0] & 0x0F) == 0x0A && (part[0] & 0x70) != 0x70;
}

// A part of the number in fraction form.
bool has_fraction(const CalcValue& v) {
    if (value_kind(v) != VALUE_KIND_NUMBER) return false;
    return is_fraction(v.bytes) || (is_complex(v) && is_fraction(v.bytes + 12));
}

uint8_t form_nibble() {
    return fmt_work_get() & FMT_WORK_FORM_MASK;
}

void set_form_nibble(uint8_t nibble) {
    fmt_work_set(static_cast<uint8_t>((fmt_work_get() & ~FMT_WORK_FORM_MASK) | nibble));
}

// The toggles start from the old nibble with bit 7 set and no exponent mode. Returns the old
// nibble.
uint8_t start_toggle() {
    const uint8_t old = form_nibble();
    fmt_work_set(static_cast<uint8_t>(old | FMT_WORK_DIRECTION));
    return old;
}

bool frac_result_mixed() {
    return system_state.fraction_result == 1;
}

bool simp_factor_line_on() {
    return system_state.manual_simplify != 0;
}

// The text of a copy of value by the display kind and digits, without Eng. Answers the form
// class of what was written.
uint8_t write_text(const CalcValue& value, std::span<char> out, const DisplaySettings& settings,
                   int polar) {
    CalcValue copy = value;
    uint8_t form_class = 0;
    fmt_engine(0, form_class, copy, out, settings.kind, settings.digits, polar);
    return form_class;
}

// With Eng on every toggle writes the Eng text of the value in plain decimals. Answers the form
// class written.
uint8_t write_eng(const CalcValue& value, std::span<char> out, const DisplaySettings& settings) {
    CalcValue copy = value;
    if (value_exact_form_info(copy) != 0) value_to_decimal(copy, copy);
    if (value_kind(copy) != VALUE_KIND_NUMBER) {
        fmt_write_error(out);
        return 0;
    }
    uint8_t form_class = 0;
    fmt_engine(1, form_class, copy, out, settings.kind, settings.digits, 0);
    return form_class;
}

// The mixed-to-improper step on value where it applies; the nibble records a step that reported
// a fraction.
void improper_step(CalcValue& value) {
    CalcValue improper{};
    if (number_fraction_mixed_to_improper(value, improper) == 1) {
        set_form_nibble(FMT_FORM_IMPROPER_STEP);
    }
    value = improper;
}

// value written back in fraction form where there is one, then shown: a fraction with nibble 4,
// a decimal with nibble 2.
void show_fraction_form(CalcValue& value, std::span<char> out, const DisplaySettings& settings) {
    value_op63(value, value);
    set_form_nibble(has_fraction(value) ? FMT_FORM_FRACTION_SHOWN : FMT_FORM_DECIMAL_SHOWN);
    write_text(value, out, settings, 0);
}

void show_decimal(const CalcValue& value, std::span<char> out, const DisplaySettings& settings) {
    CalcValue decimal{};
    value_to_decimal(value, decimal);
    set_form_nibble(FMT_FORM_DECIMAL_SHOWN);
    write_text(decimal, out, settings, 0);
}

// The start of a screen toggle: the settings, the old nibble, and the value normalised in
// place. false when Eng is on and its text has been written: nothing more to do.
bool start_screen(CalcValue& value, std::span<char> out, DisplaySettings& settings, uint8_t& old) {
    settings = fmt_display_mode_get();
    old = start_toggle();
    if (settings.eng != 0) {
        write_eng(value, out, settings);
        return false;
    }
    value_root_pi_to_decimal(value, value);
    return true;
}

// What every editor-cell toggle starts from: the settings, the old nibble, and the caller's
// value copied, normalised and turned polar by the option (which turns Eng off).
struct CellToggle {
    DisplaySettings settings;
    uint8_t old;
    CalcValue copy;
    int polar;
    int eng;
};

CellToggle start_cell(const CalcValue& value, int option) {
    CellToggle t{};
    t.settings = fmt_display_mode_get();
    t.old = start_toggle();
    t.copy = value;
    value_root_pi_to_decimal(t.copy, t.copy);
    t.eng = t.settings.eng;
    t.polar = fmt_apply_polar_option(t.copy, option, t.settings, t.eng, false);
    return t;
}

// The end of an editor-cell variant: the class written back and the factor line.
char* finish_cell(uint8_t& form_class, uint8_t written_class, std::span<char> out) {
    form_class = written_class;
    fmt_simp_factor_line(out);
    return out.data();
}

// The exponent step's state: bit 7 by the direction, and a step requested unless the forced
// exponents are already in force.
void start_step(int direction) {
    uint8_t work = fmt_work_get();
    work = direction != 0 ? static_cast<uint8_t>(work | FMT_WORK_DIRECTION)
                          : static_cast<uint8_t>(work & ~FMT_WORK_DIRECTION);
    if ((work & FMT_WORK_EXP_MODE_MASK) != FMT_EXP_MODE_FORCED) {
        work = static_cast<uint8_t>((work & ~FMT_WORK_EXP_MODE_MASK) | FMT_EXP_MODE_STEP);
    }
    fmt_work_set(work);
}

// The stepped text of value (made plain decimals in place). Answers the class written, or -1
// for "ERROR".
int write_step(CalcValue& value, std::span<char> out) {
    const DisplaySettings settings = fmt_display_mode_get();
    value_to_decimal(value, value);
    if (value_kind(value) != VALUE_KIND_NUMBER) {
        fmt_write_error(out);
        return -1;
    }
    CalcValue copy = value;
    uint8_t form_class = 0;
    fmt_engine(settings.eng, form_class, copy, out, settings.kind, settings.digits, 0);
    return form_class;
}

}  // namespace

void fmt_value_pick_form(CalcValue& value, uint8_t form_class) {
    switch (form_class) {
        case 2:
            value_to_decimal(value, value);
            break;
        case 3:
            value_op63(value, value);
            if (fmt_value_form_class(value) == 3) value_to_decimal(value, value);
            break;
        default:
            value_op63(value, value);
            break;
    }
    if (simp_factor_line_on()) value_to_improper(value, value);
}

char* fmt_value_convert_b(CalcValue& value, std::span<char> out) {
    DisplaySettings settings;
    uint8_t old = 0;
    if (!start_screen(value, out, settings, old)) return out.data();
    // A complex value of decimals shows its decimals on the first press.
    if (old != FMT_FORM_DECIMAL_SHOWN && (has_fraction(value) || (old == 0 && is_complex(value)))) {
        show_decimal(value, out, settings);
    } else {
        show_fraction_form(value, out, settings);
    }
    return out.data();
}

char* fmt_value_cell_convert_b(uint8_t& form_class, std::span<char> out, const CalcValue& value,
                               int option) {
    CellToggle t = start_cell(value, option);
    if (t.eng != 0) return finish_cell(form_class, write_eng(t.copy, out, t.settings), out);
    fmt_value_pick_form(t.copy, form_class);
    set_form_nibble(t.old == FMT_FORM_DECIMAL_SHOWN ? FMT_FORM_FRACTION_SHOWN
                                                    : FMT_FORM_DECIMAL_SHOWN);
    return finish_cell(form_class, write_text(t.copy, out, t.settings, t.polar), out);
}

char* fmt_value_convert_a(CalcValue& value, std::span<char> out) {
    DisplaySettings settings;
    uint8_t old = 0;
    if (!start_screen(value, out, settings, old)) return out.data();
    if (!has_fraction(value)) {
        value_op63(value, value);
        if (!has_fraction(value)) {
            set_form_nibble(FMT_FORM_DECIMAL_SHOWN);
            write_text(value, out, settings, 0);
            return out.data();
        }
        set_form_nibble(FMT_FORM_AS_STORED);
        CalcValue shown = value;
        if (frac_result_mixed()) improper_step(shown);
        write_text(shown, out, settings, 0);
        return out.data();
    }
    if (old == FMT_FORM_IMPROPER_STEP) {
        set_form_nibble(FMT_FORM_AS_STORED);
        write_text(value, out, settings, 0);
        return out.data();
    }
    value_op63(value, value);
    set_form_nibble(FMT_FORM_AS_STORED);
    CalcValue shown = value;
    if (old == FMT_FORM_AS_STORED || frac_result_mixed()) improper_step(shown);
    write_text(shown, out, settings, 0);
    return out.data();
}

char* fmt_value_cell_convert_a(uint8_t& form_class, std::span<char> out, const CalcValue& value,
                               int option) {
    CellToggle t = start_cell(value, option);
    if (t.eng != 0) return finish_cell(form_class, write_eng(t.copy, out, t.settings), out);
    value_op63(t.copy, t.copy);
    if (simp_factor_line_on()) value_to_improper(t.copy, t.copy);
    if (form_class == 2 || form_class == 3) {
        set_form_nibble(FMT_FORM_AS_STORED);
        if (t.old != FMT_FORM_IMPROPER_STEP &&
            (t.old == FMT_FORM_AS_STORED || frac_result_mixed())) {
            improper_step(t.copy);
        }
    } else if (fmt_value_form_class(t.copy) == 1) {
        set_form_nibble(FMT_FORM_DECIMAL_SHOWN);
    } else {
        set_form_nibble(FMT_FORM_AS_STORED);
        if (frac_result_mixed()) improper_step(t.copy);
    }
    return finish_cell(form_class, write_text(t.copy, out, t.settings, t.polar), out);
}

char* fmt_value_convert_c(CalcValue& value, std::span<char> out, int direction) {
    start_step(direction);
    write_step(value, out);
    return out.data();
}

char* fmt_value_cell_convert_c(uint8_t& form_class, std::span<char> out, const CalcValue& value,
                               int direction) {
    start_step(direction);
    CalcValue copy = value;
    const int written = write_step(copy, out);
    if (written < 0) return out.data();
    return finish_cell(form_class, static_cast<uint8_t>(written), out);
}
