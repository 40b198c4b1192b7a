// The access condition of the developer TEST MODE: graph function 13 holds exactly the access
// name and is selected for graphing. The key wait asks it for ALPHA + EXE in an ALPHA lock (the
// hidden key), and the Equation application reads its matrices as a developer wants them while
// it holds. Reading only; calculator thread.
#pragma once

#include <cstdint>

// The graph function and the name that open TEST MODE.
constexpr int TESTMODE_ACCESS_FUNCTION = 13;
constexpr char TESTMODE_ACCESS_NAME[] = "VEVEZEVU";

// 1 when graph function 13 holds exactly the access name (nothing before or after it) and its
// Graph select bit (0x80) is set, else 0: a missing function, another text or a clear bit.
int testmode_dummy_item_present();
