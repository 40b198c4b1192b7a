// Every form of every application drawn in Chinese, through the headless calculator, with the
// audit of drawn texts (text.h) watching each text the screens draw on the way. The Chinese
// messages are GB texts (code page 936): drawn with the calculator's own fonts their bytes turn
// into other characters or none, and a calculator text read as GB loses the characters whose
// bytes pair up into no GB character. So a form fails when
//   - a text drawn with the calculator fonts holds two GB characters in a row of a Chinese
//     message (a GB text read as calculator characters),
//   - a GB text has a character without a glyph, or is cut by its field or the screen's edge,
//   - a calculator text is cut, or ends at a character without a glyph, where the same form in
//     English draws that text whole.
// Each form is visited in English and in Chinese from a fresh start of the general model; the
// last screens are saved as PNGs (zh_<form>.png, en_<form>.png) for review.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "base/calc_string.h"
#include "base/system_state.h"
#include "sysui/glyphs.h"
#include "sysui/messages.h"
#include "sysui/text.h"
#include "testsupport/headless_calc.h"
#include "testsupport/test_output.h"

namespace {

// A form and the keys that reach it from the general model's main menu (the main menu chooses
// by the character printed on a key: 1..9, then XTT for A, LOG for B, LN for C, SIN for D, COS
// for E, TAN for F, FRAC for G, FD for H, "(" for I, ")" for J, "," for K).
struct Form {
    const char* name;
    const char* keys;
};

const Form kForms[] = {
    // Statistics: the tests, intervals and distributions of its lists.
    {"stat_list", "2"},
    {"stat_calc_set", "2 F2 F6"},
    {"stat_graph_set", "2 F1 F6"},
    {"stat_ztest_1", "2 F3 F1 F1"},
    {"stat_ztest_2", "2 F3 F1 F2"},
    {"stat_ztest_1prop", "2 F3 F1 F3"},
    {"stat_ztest_2prop", "2 F3 F1 F4"},
    {"stat_ttest_1", "2 F3 F2 F1"},
    {"stat_ttest_1_var", "2 F3 F2 F1 DOWN F2"},
    {"stat_ttest_2", "2 F3 F2 F2"},
    {"stat_ttest_linreg", "2 F3 F2 F3"},
    {"stat_chi_gof", "2 F3 F3 F1"},
    {"stat_chi_2way", "2 F3 F3 F2"},
    {"stat_ftest", "2 F3 F4"},
    {"stat_anova", "2 F3 F5"},
    {"stat_zint_1", "2 F4 F1 F1"},
    {"stat_zint_2", "2 F4 F1 F2"},
    {"stat_zint_1prop", "2 F4 F1 F3"},
    {"stat_zint_2prop", "2 F4 F1 F4"},
    {"stat_tint_1", "2 F4 F2 F1"},
    {"stat_tint_2", "2 F4 F2 F2"},
    {"stat_dist_norm_pd", "2 F5 F1 F1"},
    {"stat_dist_norm_cd", "2 F5 F1 F2"},
    {"stat_dist_inv_norm", "2 F5 F1 F3"},
    {"stat_dist_t_pd", "2 F5 F2 F1"},
    {"stat_dist_chi_pd", "2 F5 F3 F1"},
    {"stat_dist_f_pd", "2 F5 F4 F1"},
    {"stat_dist_binomial_pd", "2 F5 F5 F1 F1"},
    {"stat_dist_binomial_cd", "2 F5 F5 F1 F2"},
    {"stat_dist_poisson_pd", "2 F5 F5 F2 F1"},
    {"stat_dist_geo_pd", "2 F5 F5 F3 F1"},
    {"stat_dist_hyper_pd", "2 F5 F5 F4 F1"},
    // Spreadsheet: the range commands' forms.
    {"sheet", "4"},
    {"sheet_fill", "4 F2 F6 F3"},
    {"sheet_sequence", "4 F2 F6 F5"},
    {"sheet_store_list", "4 F3 F2 F2"},
    {"sheet_store_var", "4 F3 F2 F1"},
    {"sheet_recall_list", "4 F3 F3 F1"},
    {"sheet_open", "4 F1 F1"},
    {"sheet_save_as", "4 F1 F2"},
    // Graph, Table, Vave Durar, Recursion, Conics.
    {"graph_list", "5"},
    {"graph_vwin", "5 SHIFT F3"},
    {"graph_setup", "5 SHIFT MENU"},
    {"table_list", "7"},
    {"table_setting", "7 F5"},
    {"dyna_list", "6"},
    {"dyna_var", "6 5 XTT PLUS 1 EXE F4"},
    {"dyna_speed", "6 F3"},
    {"recur_list", "8"},
    {"recur_type", "8 F3"},
    {"recur_formula", "8 2 EXE"},
    {"recur_table_setting", "8 F5"},
    {"conics", "9"},
    // Equation: the simultaneous and polynomial forms and the Solver.
    {"equation", "XTT"},
    {"equation_simul", "XTT F1 F1"},
    {"equation_poly", "XTT F2 F1"},
    {"equation_solver", "XTT F3"},
    {"equation_solver_solved", "XTT F3 X2 EXE F6"},
    // Financial: every calculation form and a result.
    {"finance", "LN"},
    {"finance_simple", "LN F1"},
    {"finance_compound", "LN F2"},
    {"finance_compound_pmt", "LN F2 1 0 EXE 5 EXE 1 0 0 0 0 EXE DOWN 1 0 EXE 1 2 EXE 1 2 EXE F4"},
    {"finance_cash_flow", "LN F3"},
    {"finance_amortization", "LN F4"},
    {"finance_conversion", "LN F5"},
    {"finance_cost", "LN F6 F1"},
    {"finance_days", "LN F6 F2"},
    {"finance_depreciation", "LN F6 F3"},
    {"finance_bond", "LN F6 F4"},
    // Distribution: the forms of its list.
    {"dist", "("},
    {"dist_binomial", "( EXE"},
    {"dist_normal_cd", "( DOWN EXE"},
    {"dist_poisson", "( DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN EXE"},
    // Zurevoz Azod, Link, Memory, System.
    {"link", "COS"},
    {"memory", "TAN"},
    {"system", "FRAC"},
};

// One text the screens drew, as the audit noted it.
struct Drawn {
    std::string text;
    TextAuditNote note;
};

std::vector<Drawn> visit(int32_t language, int32_t label_set, const Form& form) {
    std::vector<Drawn> drawn;
    auto calc = std::make_unique<HeadlessCalculator>();
    model_region.store(MODEL_GENERAL);
    EXPECT_TRUE(calc->start());
    (void)msg_select_language(language);
    (void)msg_select_label_set(label_set);
    text_audit_start();
    EXPECT_TRUE(calc->type(form.keys)) << form.name;
    text_audit_stop();
    for (int32_t i = 0; i < text_audit_count(); ++i) {
        const TextAuditNote* note = text_audit_note(i);
        drawn.push_back({reinterpret_cast<const char*>(note->text), *note});
    }
    const std::string code = language == MSG_LANG_CHINESE ? "zh_" : "en_";
    EXPECT_TRUE(calc->save_png(test_output_path(code + form.name + ".png")));
    return drawn;
}

bool gb_lead(uint8_t b) {
    return b >= 0xA1 && b <= 0xF7;
}
bool gb_trail(uint8_t b) {
    return b >= 0xA1 && b <= 0xFE;
}

// Every pair of GB characters in a row (four bytes) in the Chinese messages.
std::set<std::string> chinese_pairs() {
    std::set<std::string> pairs;
    for (int32_t n = 0; n < MSG_COUNT; ++n) {
        const uint8_t* text = msg_language_text(MSG_LANG_CHINESE, n);
        if (text == nullptr) continue;
        const std::string s(reinterpret_cast<const char*>(text));
        for (size_t i = 0; i + 4 <= s.size(); ++i) {
            const auto b = [&](size_t k) { return static_cast<uint8_t>(s[i + k]); };
            if (b(0) == '\\') {
                i += 1;  // an escape: the next byte is a calculator character
                continue;
            }
            if (gb_lead(b(0)) && gb_trail(b(1)) && gb_lead(b(2)) && gb_trail(b(3))) {
                pairs.insert(s.substr(i, 4));
            }
            if (b(0) > 0x7E) ++i;  // keep to character boundaries
        }
    }
    return pairs;
}

std::string shown(const Drawn& d) {
    std::string out;
    for (const unsigned char c : d.text) {
        char hex[8];
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            out += static_cast<char>(c);
        } else {
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
    char where[80];
    std::snprintf(where, sizeof where, " at x %d, y %d (end x %d, limit %d)", d.note.x, d.note.y,
                  d.note.end_x, d.note.limit);
    return "\"" + out + "\"" + where;
}

bool whole(const Drawn& d) {
    return d.note.end == TEXT_AUDIT_WHOLE;
}

TEST(ChineseForms, EveryFormDrawsItsTextsWholeAndInTheirCodePage) {
    const std::set<std::string> pairs = chinese_pairs();
    ASSERT_FALSE(pairs.empty());
    for (const Form& form : kForms) {
        SCOPED_TRACE(form.name);
        const std::vector<Drawn> english = visit(MSG_LANG_ENGLISH, 0, form);
        std::set<std::string> whole_in_english;
        for (const Drawn& d : english) {
            if (d.note.set == FONT_SET_NONE && whole(d)) whole_in_english.insert(d.text);
        }
        const std::vector<Drawn> chinese = visit(MSG_LANG_CHINESE, 1, form);
        std::set<std::string> reported;
        for (const Drawn& d : chinese) {
            std::string fault;
            if (d.note.set == FONT_SET_GB) {
                if (d.note.blank_codes != 0 || d.note.end == TEXT_AUDIT_NO_GLYPH) {
                    fault = "a GB text loses characters (a calculator text read as GB?)";
                } else if (!whole(d)) {
                    fault = "a GB text is cut by its field or the screen's edge";
                }
            } else if (d.note.set == FONT_SET_NONE) {
                // Walked by calculator characters: a two-byte character of the calculator's
                // own (a lead byte and the next) is what the text means there.
                for (size_t i = 0; i + 4 <= d.text.size() && fault.empty(); ++i) {
                    if (str_is_lead_byte(static_cast<uint8_t>(d.text[i]))) {
                        ++i;
                        continue;
                    }
                    if (pairs.count(d.text.substr(i, 4)) != 0) {
                        fault = "a GB text drawn as calculator characters";
                    }
                }
                if (fault.empty() && !whole(d) && whole_in_english.count(d.text) != 0) {
                    fault = "a text cut in Chinese that English draws whole";
                }
            }
            if (fault.empty() || !reported.insert(fault + d.text).second) continue;
            ADD_FAILURE() << form.name << ": " << fault << ": " << shown(d);
        }
    }
}

// The function lists' title line, "<title>:<type>", in every language: the ":" stands behind the
// whole title (a title longer than the English one, "Dyn. Funktion", lost its 13th character
// under the ":").
TEST(TranslatedForms, ListTitlesKeepTheirColonBehindThem) {
    const Form lists[] = {{"graph_list", "5"}, {"table_list", "7"}, {"dyna_list", "6"}};
    for (int32_t language = 0; language < MSG_LANGUAGE_COUNT; ++language) {
        for (const Form& form : lists) {
            SCOPED_TRACE(std::string(form.name) + " language " + std::to_string(language));
            const int32_t label_set = language == MSG_LANG_CHINESE ? 1 : 0;
            const std::vector<Drawn> drawn = visit(language, label_set, form);
            // The last title drawn on the top line, and the ":" drawn after it there.
            const Drawn* title = nullptr;
            const Drawn* colon = nullptr;
            for (const Drawn& d : drawn) {
                if (d.note.y != 0) continue;
                if (d.text == ":") {
                    colon = &d;
                } else if (d.note.x == 0) {
                    title = &d;
                    colon = nullptr;
                }
            }
            ASSERT_NE(title, nullptr);
            ASSERT_NE(colon, nullptr);
            EXPECT_TRUE(whole(*title)) << shown(*title);
            EXPECT_GE(colon->note.x, title->note.end_x) << shown(*title);
        }
    }
}

}  // namespace
