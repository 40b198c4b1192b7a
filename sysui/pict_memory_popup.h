// The picture-memory popup that every graph screen opens to store or recall a picture memory:
// a size-4 popup with "Store In" or "Recall From", "Picture Memory", a blank line and
// "Pict[1~20]:", the number typed after the prompt.
//
// Not here: writing or reading the picture files (the callers' picture stores), the paths of
// the memories (storage/files/capture_path.h). Calculator thread only.
#pragma once

#include <cstdint>

constexpr int32_t PICT_MEMORY_MSG_STORE_IN = 5;
constexpr int32_t PICT_MEMORY_MSG_RECALL_FROM = 6;
// The memories the popup asks for.
constexpr int32_t PICT_MEMORY_FIRST = 1;
constexpr int32_t PICT_MEMORY_LAST = 20;

// The popup's four lines, title first (one of the two titles above), into the open size-4 popup.
void pict_memory_popup_print(int32_t title);

// Opens the popup (the print state kept), asks for a memory until it lies in
// PICT_MEMORY_FIRST..PICT_MEMORY_LAST (a number outside shows "Out of Domain" and asks again),
// and closes it. INPUT_ACCEPTED with the number in *number, INPUT_QUIT or INPUT_EXIT.
int pict_memory_ask(int32_t title, int32_t* number);
