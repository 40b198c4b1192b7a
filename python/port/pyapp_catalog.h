// The Python catalogue: 277 keywords, functions, methods, module names, templates and symbols in
// categories (built-in, math, random, kavroplot, the French model's matplotlib.pyplot and
// turtle, symbols), a letter search, and the screen from which one entry is inserted as a text
// before the cursor and a text after it. The catalogue remembers its category and rows.
//
// Calculator thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

enum PyCatalogMask : uint32_t {
    PYCAT_BUILTIN = 1,
    PYCAT_MATH = 2,
    PYCAT_SYMBOL = 4,
    PYCAT_RANDOM = 8,
    PYCAT_KAVROPLOT = 16,
    PYCAT_PYPLOT = 32,
    PYCAT_TURTLE = 64,
    PYCAT_ALL = 0xFFFFFFFFu,
};

struct PyCatalogEntry {
    std::string before;   // inserted before the cursor
    std::string after;    // after it; byte 13 a new line with indentation, byte 8 a deletion
    uint32_t mask;        // PyCatalogMask bits
    std::string list;     // the name the search compares
    std::string display;  // shown in the list
};

// Every entry, symbols last.
const PyCatalogEntry* pyapp_catalog_entries(uint32_t* count);
// The number of entries of a category (PYCAT_ALL: every entry in the French model, else those
// outside matplotlib.pyplot and turtle only) with a negative n; else the table index of the
// category's n-th entry (0-based), or -1.
int32_t pyapp_catalog_count_or_index(uint32_t category, int32_t n);
// The 0-based position in the category of the first entry whose list name starts with typed
// (letters without regard to case); a typed text starting with a blank finds the first entry not
// starting with a letter; -1 when none, 0 for an empty text.
int32_t pyapp_catalog_search(uint32_t category, const std::string& typed);
// The number of line breaks (byte 13) in a catalogue text: the lines a template entry adds.
int32_t pyapp_catalog_lines(const std::string& text);
// The remembered state: category All, first row 1, selected row 1.
void pyapp_catalog_reset();

// The catalogue's first line as it shows a category: the category's title and, except for the
// symbols, the search field with the typed text, reversed, and the text cursor at the cursor'th
// character of the text.
void pyapp_catalog_search_field(size_t cursor, uint32_t category, const std::string& typed);
// The category menu on the category, with its keys: the chosen category's 1-based row, 0 for
// back (EXIT), -1 for AC or QUIT.
int pyapp_catalog_category_menu(uint32_t category);

// An entry's text for a caller's buffer of size bytes (its terminating zero included): "@" and 0
// when the text does not fit; else the text, which without multi_line ends before its first
// byte 13 (then 1).
int pyapp_catalog_copy(const std::string& text, std::string* out, size_t size, bool multi_line);

// The room of the callers' buffers: a line of 255 characters.
constexpr size_t PYAPP_CATALOG_TEXT_SIZE = 256;

// The catalogue screen: 1 with the chosen entry's texts (pyapp_catalog_copy into buffers of the
// sizes; the after text only when the before text was not cut), 0 when left with EXIT or with
// back in the category menu, -1 with AC or QUIT. The category and rows are remembered for the
// next opening when an entry is chosen.
int pyapp_catalog(std::string* before, std::string* after, bool multi_line,
                  size_t before_size = PYAPP_CATALOG_TEXT_SIZE,
                  size_t after_size = PYAPP_CATALOG_TEXT_SIZE);
