// The applications of the main menu reading damaged items of their own folder (and of the main
// folder: the lists, the V-Window and setting records they share) at their start, through their
// entry as the main menu starts them, driven by one input. The libFuzzer target beside this
// file calls it; the random-input test of the test build calls it with the seed corpus and its
// mutations. A crash, a sanitizer report, a calculator that stops answering or main memory
// failing its check afterwards is a finding.
//
// The items are the application's own: the first time an application is chosen in a process it
// runs once in a fresh calculator, and what its folder and the main folder then hold is kept.
// Each input starts a fresh calculator (no user folder), writes those items back with one of
// them damaged, opens the application through the main menu and leaves it by MENU.
//
// Input: byte 0 chooses the application (its index % the main menu's count); byte 1 bit 0 the
// folder (0 its own, 1 main) and bits 1-2 the damage (0 edits: (position high, position low,
// value) triples over the item; 1 the rest as the item's bytes; 2 the item cut to the length in
// bytes 3-4; 3 the item deleted); byte 2 the item (its index % the folder's count).
#pragma once

#include <cstddef>
#include <cstdint>

void fuzz_app_items(const uint8_t* data, size_t size);
// Stops the calculator an input left running (for tests that go on with another host).
void fuzz_app_items_release();
