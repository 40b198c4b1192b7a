// Implied bracket completion (see paren_complete.h).
#include "eval/paren_complete.h"

#include <algorithm>
#include <cstring>

namespace {

// A mark byte is a sum: bit 0 holds the opening bracket and the rest counts closings in steps of
// 2, so 5 means two closings and one opening. A position can hold one opening only; a second would
// read as a closing.
constexpr uint8_t MARK_OPEN = 1;
constexpr uint8_t MARK_CLOSE = 2;

bool is_bracket_opener(int c) {
    return c == MC_PAREN_OPEN || c == MC_FUNCTION || c == MC_BRACE_OPEN || c == MC_SQUARE_OPEN;
}

// True when the operand [p, p + length) ends in a bracket group that is never closed.
bool ends_unclosed(const uint8_t* p, int length) {
    int i = 0;
    bool unclosed = false;
    while (i < length) {
        const uint8_t* q = p + i;
        const int c = mathed_token_class(q);
        // Cleared for each token, so only the last item of the operand decides: an unclosed group
        // followed by anything else does not count.
        unclosed = false;
        if (c == MC_HEAD) {
            const int end = mathed_template_length(q);
            // Steps over the whole template and its end token, so brackets inside it are not
            // looked at.
            i += end + mathed_token_bytes(q + end);
            continue;
        }
        if (is_bracket_opener(c)) {
            bool found = false;
            const int group = mathed_bracket_group_length(q, &found);
            if (!found) {
                unclosed = true;
                i += group;
                continue;
            }
            i += group + mathed_token_bytes(q + group);
            continue;
        }
        i += mathed_token_bytes(q);
    }
    return unclosed;
}

}  // namespace

int eval_implied_bracket_scan(const uint8_t* text, uint8_t* marks, int limit, int* position,
                              uint16_t* error) {
    // All positions are cleared because the insertion also reads the mark at the terminator, where
    // a bracket closing at the end of the text is stored.
    std::memset(marks, 0, MATHED_TEXT_BYTES);
    *error = 0;
    int count = 0;
    bool in_string = false;
    int i = 0;
    while (text[i] != 0 && i < MATHED_TEXT_MAX) {
        const uint8_t* p = text + i;
        if (p[0] == TOK_QUOTE && (i == 0 || text[i - 1] != '\\')) {
            in_string = !in_string;
        } else if (!in_string && p[0] == 0xB9) {
            const uint8_t* operand = p + 1;
            bool binds = false;
            const int length = mathed_operand_length(operand, false, true, true, &binds);
            if (binds && length > 0) {
                marks[operand - text] += MARK_OPEN;
                ++count;
                // For a divisor such as 2(3 a closing bracket would pair with the inner opening
                // one, so only the opening is inserted and both groups stay open.
                if (!ends_unclosed(operand, length)) {
                    marks[operand - text + length] += MARK_CLOSE;
                    ++count;
                }
                *position = static_cast<int>(operand - text);
            }
        } else if (!in_string) {
            const int index = mathed_template_index(p);
            if ((index == TPL_FRACTION || index == TPL_MIXED) && mathed_ends_operand(text, p)) {
                const int end = mathed_template_length(p);
                marks[i] += MARK_OPEN;
                marks[i + end + mathed_token_bytes(p + end)] += MARK_CLOSE;
                count += 2;
            }
        }
        // Moves past the division sign only, so the divisor is scanned too and divisions or
        // fractions inside it get their own marks.
        i += mathed_token_bytes(p);
    }
    // A text of 255 bytes has no room for anything.
    if (i >= MATHED_TEXT_MAX || i + count > std::min(limit, MATHED_TEXT_MAX)) {
        *error = PAREN_ERROR_MEMORY;
        return 0;
    }
    return count > 0 ? 1 : 0;
}

int eval_paren_insert(const uint8_t* text, const uint8_t* marks, uint8_t* out, uint8_t* out_colours,
                      const uint8_t* colours, int with_colours) {
    const int length = mathed_text_length(text);
    int o = 0;
    auto put = [&](uint8_t b, uint8_t colour) {
        if (o >= MATHED_TEXT_MAX) return;
        out[o] = b;
        if (with_colours != 0) out_colours[o] = colour;
        ++o;
    };
    // Runs one step past the last byte to emit closings at the end. With one-byte tokens, 1/2X has
    // marks[2] = 1 and marks[4] = 2, and index 4 is the terminator.
    for (int i = 0; i <= length; ++i) {
        const uint8_t mark = marks[i];
        // Closings go first, so a group ending here is closed before the next one opens.
        for (int c = 0; c < mark / MARK_CLOSE; ++c) put(')', MATHED_ATTR_DEFAULT);
        if ((mark & MARK_OPEN) != 0) put('(', MATHED_ATTR_DEFAULT);
        if (i == length) break;
        put(text[i], with_colours != 0 ? colours[i] : MATHED_ATTR_DEFAULT);
    }
    out[o] = 0;
    return 1;
}

int eval_paren_complete(uint16_t* error, int limit, uint8_t* text, int* position) {
    uint8_t marks[MATHED_TEXT_BYTES];
    // Stays 0 when only fractions were bracketed; otherwise it is an offset in the text before
    // insertion.
    int at = 0;
    if (eval_implied_bracket_scan(text, marks, limit, &at, error) == 0) return 0;
    uint8_t work[MATHED_TEXT_BYTES] = {};
    eval_paren_insert(text, marks, work, nullptr, nullptr, 0);
    // The scan has kept the new length within limit, so limit + 1 bytes include the terminator.
    const int copy = std::min(limit + 1, MATHED_TEXT_BYTES);
    std::memcpy(text, work, static_cast<size_t>(copy));
    if (position != nullptr) *position = at;
    return 1;
}

int eval_paren_complete_colored(int* position, MathEditRecord& record, uint16_t* error) {
    uint8_t marks[MATHED_TEXT_BYTES];
    int at = 0;
    if (eval_implied_bracket_scan(record.text, marks, MATHED_TEXT_MAX, &at, error) == 0) return 0;
    uint8_t work[MATHED_TEXT_BYTES] = {};
    uint8_t work_colours[MATHED_TEXT_BYTES] = {};
    const int with = record.colour_on != 0 ? 1 : 0;
    eval_paren_insert(record.text, marks, work, work_colours, record.colour, with);
    std::memcpy(record.text, work, MATHED_TEXT_BYTES);
    if (with != 0) std::memcpy(record.colour, work_colours, MATHED_TEXT_BYTES);
    if (position != nullptr) *position = at;
    return 1;
}
