// Opening an application of the main menu in the headless calculator by its folder name (such as
// "@GEOM"), as a person does: MENU, the cursor keys of the main menu and EXE, and the keys of the
// face to type at random. For the random-key soak and the fuzz entries that start applications.
// Call while the calculator waits for a key.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "sysui/key_names.h"

class HeadlessCalculator;

// The keys to type at random: every key of the face once by its first name. AC/ON comes more
// often than the others so that long calculations and programs end, and MENU so that every
// application is visited; with_menu false leaves MENU out (the keys stay inside an application).
std::vector<KeyName> random_key_pool(bool with_menu);
// count keys of the pool without MENU, drawn from seed, separated by blanks.
std::string random_keys(uint32_t seed, size_t count);

// The folder names of the main menu's applications, in menu order.
std::vector<std::string> app_open_folders();
// The main menu's place of the application of that folder (names match without regard to
// case), or -1.
int app_open_index(const std::string& folder);
// True while that application runs and the main menu does not show. A notebook that hosts a
// strip runs the strip's application (whose folder is then the running one) inside it: the
// launcher's row of the running application counts, not the running folder.
bool app_open_running(const std::string& folder);
// MENU until the main menu shows, after keys that close what shows (a box, a menu, an input)
// on the later tries; false when it does not show after a few tries.
bool app_open_menu(HeadlessCalculator& calc);
// From wherever the calculator is, the main menu and then the application (four icons a row
// from the menu's cursor, then EXE); true when it runs.
bool app_open(HeadlessCalculator& calc, const std::string& folder);
