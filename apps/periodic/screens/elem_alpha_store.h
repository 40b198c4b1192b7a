// Storing a value text into an alpha variable A-Z, chosen in a small popup: the detail page's
// weight and the constants' values. Calculator thread only.
#pragma once

#include <cstdint>

#include "storage/periodic/periodic_item.h"

// The popup "Store Alpha Mem." with the prompt (add-in message 3, or the fixed " [A~Z]:" when
// fixed_prompt is not 0) and the letter input; a chosen letter takes the number of the decimal
// text, unless the text is no number (then nothing is stored, without a message).
void elem_store_text_to_alpha(const char* value_text, int fixed_prompt);
// The detail page's STORE: the record's weight text.
void elem_weight_store_alpha(const ElementRecord& record);
// Reads one variable letter on text column 10 of row 4: 0 with the letter's number 1-26 (A = 1)
// in *letter, -2 for EXIT, -1 for QUIT.
int elem_alpha_letter_input(int* letter);
