// The 3D graph's message tables: rows 0..73 in eight tables, in the order English, Spanish,
// German, French, Portuguese, Chinese (code page 936), Italian, Russian (the English texts under
// the Russian language name), embedded from the data files texts/graph3d_messages_<code>.tsv
// (lines "row<TAB>text" with the escapes \\ and \xHH). Data only; graph3d_messages.h resolves a
// message number.
#pragma once

constexpr int G3D_MSG_ROWS = 74;
constexpr int G3D_MSG_TABLES = 8;
constexpr int G3D_TABLE_CHINESE = 5;
constexpr int G3D_TABLE_RUSSIAN = 7;

#include <cstdint>

// Row 0..73 of table 0..7 (a text in the calculator character set, the Chinese ones in GB
// bytes, possibly empty); null for a row the table's file lacks and for another table or row.
const uint8_t* graph3d_message_row(int table, int row);

// The embedded data file of table 0..7 as it was read in (its bytes and their count); an empty
// file for another table. The checks of its rows read it.
struct Graph3dMessageFile {
    const uint8_t* tsv;
    uint32_t size;
};
Graph3dMessageFile graph3d_message_file(int table);
