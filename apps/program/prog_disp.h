// Display-and-wait output: what the Disps token shows and how it waits. The value is printed
// right-aligned on the program text screen, the row below gets "- Disp -", and the run waits:
// EXE goes on, AC stops the run with Break, the format keys (F<>D, SHIFT F<>D, and the DMS and
// exponent-step commands) print the value again in the other form, characters and other keys
// do nothing. Results that are whole screens (a matrix, a list, the graph, a table, statistical
// results) open their screens (prog_result_screens.h), unless the run leaves them out; a capture
// is shown here (prog_capture.h), refused with error 95 in the examination mode. Not here: the
// text screen itself (prog_screen.h), the statement end that calls these (prog_run.h).
// Calculator thread only.
#pragma once

#include <cstdint>
#include <span>

#include "apps/program/prog_screen.h"
#include "number/calc_value.h"

// Prints value right-aligned with the screen's display conversion (printed_rows as in
// prog_print_value_right).
void prog_print_value_converted(const CalcValue& value, ProgTextScreen& screen, int& printed_rows);
// "- Disp -" on the output row and the wait; the status bar returns to its default colours. EXE
// goes on, AC stops, the format keys show the value again, G<>T and the graph screen's control
// codes show the graph. 1 to continue, 0 with Break or the graph screen's error in value.
int prog_display_wait(ProgTextScreen& screen, CalcValue& value, int& printed_rows);
// The shown value in another form for a format key or command (F<>D, SHIFT F<>D, and the DMS
// and exponent-step commands) into out: 1 when a text was made, 0 when the key does not apply
// (the fraction keys in Base-N, the commands on a negative or complex value in polar display).
// form_class carries the form shown between presses.
int prog_value_reformat(int32_t key, const CalcValue& value, int32_t conversion, bool basen,
                        uint8_t& form_class, std::span<char> out);
// Shows the result screen of the output kind (3 or more) and waits for its key; token is the
// run's token buffer (0 at the end of the program). A result whose screen the run leaves out
// counts as seen and is left with EXIT. 1 to go on, 0 with the error in value.
int prog_display_wait_command(CalcValue& value, ProgTextScreen& screen, uint8_t* token);
