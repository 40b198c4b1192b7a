// The catalogue's constant tables (catalog_tables.cpp): the list of all commands and the rows
// of the categories. Host tables of program data; nothing here is stored.
#pragma once

#include <cstdint>

// One command of the list of all commands. code: the token code (one byte, or lead byte << 8
// | trail byte); -1 ends the table. key: the upper-case search key (" " for commands without a
// letter name, which stand last). hidden: not offered in the math-input catalogue. help: the
// command has the help page "101". name: 0, or a message whose token-form text is shown instead
// of the token's display text.
struct CatalogCommandEntry {
    int32_t code;
    const char* key;
    bool hidden;
    bool help;
    int32_t name;
};

// One row of a category. mask: the category bit (0x80000000 ends the table). description: 0,
// or the message of a descriptive name. help: the help page code, "" for none.
struct CatalogCategoryEntry {
    uint32_t mask;
    int32_t description;
    uint16_t code;
    const char* help;
};

extern const CatalogCommandEntry catalog_commands[];
extern const int32_t catalog_command_count;  // rows before the end row
extern const CatalogCategoryEntry catalog_categories[];
extern const int32_t catalog_category_count;
