// The program text screen record's reset (see prog_text_screen.h).
#include "engines/linedoc/prog_text_screen.h"

#include <cstring>

void prog_textscreen_reset(ProgTextScreen& screen, int32_t value) {
    std::memset(screen.cells, ' ', sizeof screen.cells);
    std::memset(screen.colour_a, 0, sizeof screen.colour_a);
    std::memset(screen.colour_b, 0, sizeof screen.colour_b);
    screen.word0 = value;
    screen.word1 = 0;
}
