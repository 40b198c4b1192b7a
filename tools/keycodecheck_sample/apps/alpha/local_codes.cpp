// Codes of the table declared again by number, and a new code declared outside the table.
#include "base/key_codes.h"

constexpr int kExit = 30002;
#define ALPHA_SETUP 30037
enum AlphaCommand : int {
    ALPHA_CMD_GO = 32500,
};
