// Fix-ups of items read from memory files of the two older generations, applied after an item's
// data has arrived and before its byte-order conversion (so in file byte order): graph-function
// type codes, graph and dynamic-graph memories without this model's colour table and extension,
// statistics-graph records without their newer fields, window records of a smaller screen, and
// programs whose Text commands address a screen a third the size. Beside them the regional
// format word and its texts. Each fix-up leaves an item shorter than the bytes it would touch as
// it is. Calculator thread only.
#pragma once

#include <cstdint>

// Generation-1 files: the function-type word 0x0209 becomes 0x0208 in graph functions (kind 2),
// graph memories ("GMEM..." of "@GRAPH", kind 254) and "D_MEM" of "@DYNA"; "STATV0" (kind 5)
// gets its word at offset 2 cleared. → 1 (0 when the item is not there).
int memfile_fixup_colours(uint8_t kind, const char* folder, const char* item);
// Generations 1 and 2: graph and dynamic-graph memories get their window records recomputed,
// the default colour table and 532 zero bytes inserted; "G_CNDEX" of "@STAT" its newer fields;
// programs their Text commands rewritten; "VWIN", "VWINR" and "VMEM..." of main their dots.
// → 1, or 0 when main memory has no room for what is inserted or a program is refused.
int memfile_fixup_item(const char* folder, const char* item, uint8_t kind);
// Rewrites every Text command of the program in "system" so that its coordinates are scaled by
// three: Text Y,X,... becomes Text (Y)×3,(X)×3,... → 1 (also when nothing changes), or 0 when a
// Text command lacks its commas before the statement ends or main memory has no room.
int memfile_fixup_tokens(const char* folder, const char* item);

// The regional format word: 0x3202 North America, 0x2202 France, 0x4202 China, else 0x0202.
uint16_t memfile_region_format_word();
// Its four hexadecimal digits and an end mark, in one shared buffer.
const char* memfile_region_code_text();
// Four upper-case hexadecimal digits of value, most significant first, no end mark.
void memfile_hex4(uint16_t value, char* buffer);
