// The statistics setting commands of programs, which arrive as setting statements: S-Gph1,
// S-Gph2 and S-Gph3 (the statistical graphs' conditions in "G_CND" and "G_CNDEX"), the
// calculations 1-Variable, 2-Variable and the regressions (run by the statistics application,
// whose result page the next Disps or the end of the program shows), and D Var (the Vave Durar
// letter). Also what the interpreter needs of the statistics application, which is another
// application's folder: the application manager installs its services here at start-up.
// Calculator thread only.
#pragma once

#include <cstdint>

#include "apps/program/prog_screen.h"
#include "number/calc_value.h"

// The statistics commands of the setting statement (the command token in the buffer, the cursor
// behind it): 1 with the statement end in the buffer, 0 with the error in value. Any other
// command is System ERROR.
int prog_exec_stat_setting(const uint8_t*& cursor, uint8_t* token, CalcValue& value,
                           ProgTextScreen& screen);
// S-Gph1/2/3: draw flag, graph type, lists, marks, colour link and colours; both condition items
// are written only when the whole statement was accepted.
int prog_exec_sgph(const uint8_t*& cursor, uint8_t* token, CalcValue& value);
// The failure answer of the two helpers below: a token out of place (error 2 for the caller).
constexpr int PROG_SGPH_SYNTAX = 2;
// An optional list argument of S-Gph (the pie percentage list, bar lists 2 and 3), its first
// token in the buffer: a list reference or list literal stores its number into field, None
// stores 0. Answers 0 (stored, or an empty argument, ',' or the statement end, left unchanged),
// 1 when the list failed (its error in value), PROG_SGPH_SYNTAX for any other token.
int prog_sgph_list_or_none(const uint8_t*& cursor, uint8_t* token, uint16_t& field,
                           CalcValue& value);
// The colour arguments of S-Gph for the graph type held in the 14-byte slot record, from the
// first token after their ',' (in the buffer) to the statement end, which must follow: the
// colour fields of the 84-byte extended record change. Answers 0, or PROG_SGPH_SYNTAX (the
// records may then be partly changed; S-Gph stores nothing then).
int prog_sgph_colours(const uint8_t*& cursor, uint8_t* token, uint8_t* slot_record,
                      uint8_t* extended_record);
// 1-Variable, 2-Variable and the regressions: lists checked (77 empty, 9 lengths, 87 the
// residual list among them), output kind 10, then the calculation.
int prog_exec_stat_calc(uint8_t* token, const uint8_t*& cursor, CalcValue& value,
                        ProgTextScreen& screen);
// D Var letter (A-Z but T, X, Y): the Vave Durar variable.
int prog_exec_dvar(const uint8_t*& cursor, uint8_t* token, CalcValue& value);
// A colour token's code: Red 4, Blue 1, Green 2, Black 0, Magenta 5, Cyan 3, Yellow 6, and
// ColorAuto 0xFD unless plain. 0, or 2 for any other token.
int prog_colour_code(uint16_t token, uint8_t& out, int plain);
// The flags of a colour argument: ColorAuto sets bit 1, ColorLighter sets bit 0, ColorNormal
// clears bit 0, Black, Magenta, Cyan and Yellow clear bit 1, Red, Blue and Green leave them.
// 0, or 2 for any other token.
int prog_colour_modifier(uint8_t& flags, uint16_t token);
