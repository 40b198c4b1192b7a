// The 3D graph's message tables: rows 0..73 in eight tables, in the order English, Spanish,
// German, French, Portuguese, Chinese (code page 936), Italian, Russian (the English texts under
// the Russian language name). Data only; graph3d_messages.h resolves a message number.
#pragma once

constexpr int G3D_MSG_ROWS = 74;
constexpr int G3D_MSG_TABLES = 8;
constexpr int G3D_TABLE_CHINESE = 5;
constexpr int G3D_TABLE_RUSSIAN = 7;

// The rows of table 0..7 (texts in the calculator character set, the Chinese ones in GB
// bytes); null for another table.
const char* const* graph3d_message_table(int table);
