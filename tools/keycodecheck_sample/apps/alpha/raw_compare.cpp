// Comparisons with codes of the table by number.
#include "base/key_codes.h"

int handle(int code) {
    switch (code) {
        case 30002:
            return 1;
        default:
            break;
    }
    return code >= 30000 ? 2 : 0;
}
