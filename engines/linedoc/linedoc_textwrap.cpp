// The text-line wrap walk. One walker produces the rows (start offset, characters, whether the
// row ended at a swallowed space); the questions of the header are answered from its rows.
#include "engines/linedoc/linedoc_textwrap.h"

#include "eval/mathed_text.h"

namespace {

using WrapRow = LinedocTextRow;

// Packs a two-byte character with its lead byte high, so the bytes E6 A2 give 0xE6A2, the form the
// break test compares against.
uint16_t code_at(const uint8_t* p) {
    return mathed_token_bytes(p) == 2 ? static_cast<uint16_t>(p[0] << 8 | p[1]) : p[0];
}

// Walks the text by the wrap rule, calling row(r) for every completed row; answers the rows.
template <typename F>
int32_t walk(const uint8_t* text, F&& row) {
    int32_t rows = 0;
    int32_t start = 0;
    int32_t count = 0;
    // Offset just after the row's latest break character, or -1 while the row has none.
    int32_t break_at = -1;
    int32_t pos = 0;
    while (text[pos] != 0) {
        const int32_t bytes = mathed_token_bytes(text + pos);
        ++count;
        // The row overflows only at its 22nd character, which is not consumed here: each branch
        // sets where the next row starts, and the loop counts from there again.
        if (count == LINEDOC_TEXT_COLUMNS + 1) {
            // Only this one space is dropped; a second space after it opens the next row.
            if (text[pos] == ' ') {
                row(WrapRow{start, pos, LINEDOC_TEXT_COLUMNS, pos});
                ++rows;
                start = pos + 1;
                pos = start;
            } else if (break_at >= 0) {
                // Recounted because count also covers the characters after the break, which move
                // down. With "hello " and 20 letters, the row ends at offset 6 with 6 characters
                // and pos goes back to 6.
                int32_t chars = 0;
                for (int32_t q = start; q < break_at; q += mathed_token_bytes(text + q)) ++chars;
                row(WrapRow{start, break_at, chars, -1});
                ++rows;
                start = break_at;
                pos = start;
            } else {
                row(WrapRow{start, pos, LINEDOC_TEXT_COLUMNS, -1});
                ++rows;
                start = pos;
            }
            count = 0;
            break_at = -1;
            continue;
        }
        // Set after the overflow test, so the 22nd character never serves as its own row's break.
        // The break character itself stays on the row it ends.
        if (linedoc_text_is_break_char(code_at(text + pos)) != 0) break_at = pos + bytes;
        pos += bytes;
    }
    row(WrapRow{start, pos, count, -1});
    ++rows;
    // Gives the cursor a place after a full last row: 21 characters make two rows, the second one
    // empty.
    if (count == LINEDOC_TEXT_COLUMNS) {
        row(WrapRow{pos, pos, 0, -1});
        ++rows;
    }
    return rows;
}

}  // namespace

int linedoc_text_is_break_char(uint16_t code) {
    switch (code) {
        case ' ':
        case ')':
        case ',':
        case '-':
        case '/':
        case ':':
        case '>':
        case ']':
        case '}':
        case 0xE6A2:
            return 1;
        default:
            return 0;
    }
}

int32_t linedoc_text_row_count(const uint8_t* text) {
    if (text == nullptr) return 0;
    return walk(text, [](const WrapRow&) {});
}

int linedoc_text_is_wrap_space(const uint8_t* text, int32_t offset) {
    int found = 0;
    walk(text, [&](const WrapRow& r) { found |= r.swallowed == offset ? 1 : 0; });
    return found;
}

// An offset inside a two-byte character or past the text matches no row and leaves both outputs 0.
int32_t linedoc_text_cursor_row(const uint8_t* text, int32_t offset, int32_t* column,
                                int32_t* row) {
    *column = 0;
    *row = 0;
    int32_t r = 0;
    const int32_t rows = walk(text, [&](const WrapRow& w) {
        int32_t col = 0;
        // Runs up to and including w.end, so the position after the last character is matched too.
        for (int32_t q = w.start; q <= w.end; q += mathed_token_bytes(text + q)) {
            if (q == offset) {
                *column = col;
                *row = r;
                // With 21 one-byte characters and a space, offsets 21 and 22 both give row 1,
                // column 0: the swallowed space has no cell of its own.
                if (col >= LINEDOC_TEXT_COLUMNS) {
                    *column = 0;
                    *row = r + 1;
                }
            }
            if (q == w.end || text[q] == 0) break;
            ++col;
        }
        // A row that ended at a break (or a swallowed space) hands the cursor at its end to the
        // next row.
        if (offset == w.end && w.end != w.start && text[w.end] != 0 &&
            w.chars < LINEDOC_TEXT_COLUMNS) {
            *column = 0;
            *row = r + 1;
        }
        if (w.swallowed >= 0 && offset == w.swallowed + 1) {
            *column = 0;
            *row = r + 1;
        }
        ++r;
    });
    return rows;
}

int32_t linedoc_text_offset_at(const uint8_t* text, int32_t* offset, int32_t column, int32_t row) {
    int32_t length = 0;
    while (text[length] != 0) ++length;
    // The end of the text stays the answer for a row that does not exist and for a column beyond
    // the final row.
    int32_t result = length;
    int32_t r = 0;
    bool found = false;
    walk(text, [&](const WrapRow& w) {
        // The walk cannot be stopped early, so the other rows are passed over here.
        if (r++ != row || found) return;
        int32_t col = 0;
        int32_t q = w.start;
        for (; q < w.end && col < column; q += mathed_token_bytes(text + q)) ++col;
        if (col == column && q < w.end) {
            result = q;
            found = true;
        } else if (col == column && q == w.end && text[q] == 0) {
            result = q;
            found = true;
        } else if (q == w.end && text[q] != 0) {
            // The row is shorter than the column: its last character.
            result = mathed_token_before(text, text + w.end) - text;
            found = true;
        }
    });
    *offset = result;
    return result;
}

int32_t linedoc_text_row_starts(const uint8_t* text, int32_t* starts, int32_t max) {
    int32_t r = 0;
    return walk(text, [&](const WrapRow& w) {
        // Rows past max are still counted, so the answer can exceed max; callers must clamp it
        // before indexing starts.
        if (r < max) starts[r] = w.start;
        ++r;
    });
}

int32_t linedoc_text_rows(const uint8_t* text, LinedocTextRow* rows, int32_t max) {
    int32_t r = 0;
    return walk(text, [&](const WrapRow& w) {
        if (r < max) rows[r] = w;
        ++r;
    });
}

int32_t linedoc_text_char_offset(const uint8_t* text, int32_t index) {
    int32_t p = 0;
    for (int32_t c = 0; c < index && text[p] != 0; ++c) p += mathed_token_bytes(text + p);
    return p;
}

// An offset inside a two-byte character counts that character as passed.
int32_t linedoc_text_char_index(const uint8_t* text, int32_t offset) {
    int32_t c = 0;
    for (int32_t p = 0; p < offset && text[p] != 0; p += mathed_token_bytes(text + p)) ++c;
    return c;
}
