// The editor's lines, their editing and their colours.
#include "python/port/pyapp_editor_text.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string_view>
#include <utility>

namespace {

// Holds the editing model of a script: a list of lines with a cursor and a view, both counted from
// 1. Editing functions check the line and column limits, change the lines, set the modified mark
// and finish with pyedit_follow, which scrolls the view to the cursor. Templates, catalog entries
// and pasted text are built from the same single steps of insert, new line and delete. Loading
// turns bytes into lines and pyedit_bytes turns them back, while pyedit_colours derives one colour
// class per character from the text without storing it.
constexpr const char* kKeywords[] = {
    "abs",
    "all",
    "and",
    "any",
    "ArithmeticError",
    "as",
    "assert",
    "AssertionError",
    "AttributeError",
    "BaseException",
    "bin",
    "bool",
    "break",
    "bytearray",
    "bytes",
    "callable",
    "chr",
    "classmethod",
    "compile",
    "complex",
    "continue",
    "del",
    "delattr",
    "dict",
    "dir",
    "divmod",
    "elif",
    "Ellipsis",
    "else",
    "enumerate",
    "EOFError",
    "eval",
    "except",
    "Exception",
    "exec",
    "exit",
    "False",
    "filter",
    "finally",
    "float",
    "for",
    "format",
    "from",
    "frozenset",
    "GeneratorExit",
    "getattr",
    "global",
    "globals",
    "hasattr",
    "hash",
    "hex",
    "id",
    "if",
    "import",
    "ImportError",
    "in",
    "IndentationError",
    "IndexError",
    "input",
    "int",
    "is",
    "isinstance",
    "issubclass",
    "iter",
    "KeyboardInterrupt",
    "KeyError",
    "lambda",
    "len",
    "list",
    "locals",
    "LookupError",
    "map",
    "max",
    "MemoryError",
    "memoryview",
    "min",
    "NameError",
    "next",
    "None",
    "nonlocal",
    "not",
    "NotImplemented",
    "NotImplementedError",
    "object",
    "oct",
    "open",
    "or",
    "ord",
    "OSError",
    "OverflowError",
    "pass",
    "pow",
    "print",
    "property",
    "raise",
    "range",
    "repr",
    "return",
    "reversed",
    "round",
    "RuntimeError",
    "set",
    "setattr",
    "slice",
    "sorted",
    "staticmethod",
    "StopIteration",
    "str",
    "sum",
    "super",
    "SyntaxError",
    "SystemExit",
    "True",
    "try",
    "tuple",
    "type",
    "TypeError",
    "UnicodeError",
    "ValueError",
    "while",
    "with",
    "yield",
    "ZeroDivisionError",
    "zip",
    "__build_class__",
    "__debug__",
    "__import__",
    "__name__",
};

// Here lines is the number of "\r" in after, and has to match it, because the room check counts
// with it. The cursor ends up between before and after. Typed on an empty line, the second
// template gives "if :", two spaces, "else:" and two spaces, with the cursor behind "if ".
struct Template {
    int32_t lines;
    const char* before;
    const char* after;
};
// "\r" a new line with indentation, "\b" one character removed before the cursor.
constexpr Template kTemplates[] = {
    {1, "if ", ":\r"},
    {3, "if ", ":\r\r\b\belse:\r"},
    {5, "if ", ":\r\r\b\belif:\r\r\b\belse:\r"},
    {1, "for i in ", ":\r"},
    {1, "for i in range(", "):\r"},
    {1, "while ", ":\r"},
};

bool is_name_char(char c) {
    // The cast keeps a negative char out of isalnum, which is defined just for unsigned char
    // values and EOF.
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

// The reference is no longer valid once a line is inserted or erased, so callers copy what they
// need first or call this again. It relies on line lying between 1 and the number of lines.
std::string& current(PyEditText* t) {
    return t->lines[static_cast<size_t>(t->line - 1)];
}

int32_t length_of(const PyEditText& t, int32_t line) {
    return static_cast<int32_t>(t.lines[static_cast<size_t>(line - 1)].size());
}

// The length of a number literal at s[i] and whether its syntax holds up to the end of the word.
size_t number_length(const std::string& s, size_t i, bool* good) {
    // Expects s[i] to be a digit, or a point followed by a digit. The part that fits is measured:
    // "1.5e-3j" is taken whole, while "0b12" gives length 3 and a false good, because the 2 cannot
    // belong to a binary number.
    size_t j = i;
    *good = true;
    auto digits = [&](auto accept) {
        while (j < s.size() && accept(s[j])) ++j;
    };
    // A prefixed number has no fraction, exponent or imaginary part, so it is handled apart from
    // the decimal form.
    if (s[j] == '0' && j + 1 < s.size() && std::strchr("xXbBoO", s[j + 1]) != nullptr) {
        const char kind = static_cast<char>(std::tolower(static_cast<unsigned char>(s[j + 1])));
        j += 2;
        if (kind == 'x')
            digits([](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
        if (kind == 'b') digits([](char c) { return c == '0' || c == '1'; });
        if (kind == 'o') digits([](char c) { return c >= '0' && c <= '7'; });
    } else {
        digits([](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
        if (j < s.size() && s[j] == '.') {
            ++j;
            digits([](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
        }
        if (j < s.size() && (s[j] == 'e' || s[j] == 'E')) {
            ++j;
            if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
            digits([](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
        }
        if (j < s.size() && (s[j] == 'j' || s[j] == 'J')) ++j;
    }
    // A letter, digit, underscore or further point directly behind the number spoils it, as the
    // second point does in "1.2.3".
    if (j < s.size() && (is_name_char(s[j]) || s[j] == '.')) *good = false;
    return j - i;
}

bool is_string_prefix(std::string_view p) {
    std::string lower;
    for (const char c : p) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower == "b" || lower == "r" || lower == "u" || lower == "br" || lower == "rb";
}

}  // namespace

uint16_t pyedit_colour_rgb(uint8_t colour) {
    // Indexed by the PYEDIT_ colour classes, so the order here must follow their values. A class
    // beyond the table is drawn black.
    constexpr uint16_t kRgb[] = {0x0000, 0x0600, 0xC600, 0x0618, 0xC000, 0x0018,
                                 0xF81F, 0x001F, 0x0000, 0x0618, 0x0000};
    return colour < sizeof kRgb / sizeof kRgb[0] ? kRgb[colour] : 0x0000;
}

// A text has at least one line, even when empty. Cursor code reads lines[line - 1] without a test
// and depends on this.
PyEditText pyedit_empty() {
    return PyEditText{{std::string()}, 1, 1, 1, 1, false};
}

bool pyedit_load(const std::string& bytes, PyEditText* text) {
    *text = pyedit_empty();
    // Lines are collected apart and moved in at the end, so a refused script leaves the text empty
    // and not half loaded.
    std::vector<std::string> lines(1);
    bool modified = false;
    for (size_t i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<uint8_t>(bytes[i]);
        if (b == 10 || b == 13) {
            // CR LF and LF CR count once; two equal breaks are two lines.
            if (i + 1 < bytes.size() && (bytes[i + 1] == 10 || bytes[i + 1] == 13) &&
                static_cast<uint8_t>(bytes[i + 1]) != b) {
                // Skips the second byte of a pair: "a\r\nb" becomes two lines, but "a\n\nb"
                // becomes three, the middle one empty.
                ++i;
            }
            if (static_cast<int32_t>(lines.size()) == PYEDIT_MAX_LINES) {
                // The break of the last line may end the file: it starts no line of its own.
                if (i + 1 == bytes.size()) break;
                return false;
            }
            lines.emplace_back();
            continue;
        }
        std::string piece;
        if (b == 9) {
            piece = "  ";
        } else if (b < 32 || b >= 127) {
            // Replaced byte by byte, so a character stored in two bytes becomes two spaces.
            piece = " ";
        } else {
            piece = std::string(1, static_cast<char>(b));
        }
        // Marks the text as changed when a byte was replaced, since saving would then write
        // something else than was read. Line breaks of another kind do not set the mark.
        if (piece.size() != 1 || piece[0] != static_cast<char>(b)) modified = true;
        if (lines.back().size() + piece.size() > static_cast<size_t>(PYEDIT_MAX_COLUMNS)) {
            return false;
        }
        lines.back() += piece;
    }
    text->lines = std::move(lines);
    text->modified = modified;
    return true;
}

std::string pyedit_bytes(const PyEditText& text) {
    std::string out;
    for (size_t i = 0; i < text.lines.size(); ++i) {
        // The break goes between lines and not behind the last one. A file that ends in a break is
        // loaded with an empty last line, and so gets its break back here.
        if (i > 0) out += "\r\n";
        out += text.lines[i];
    }
    return out;
}

bool pyedit_insert(PyEditText* text, const std::string& before, const std::string& after) {
    std::string& line = current(text);
    // All or nothing: with 254 characters in the line, "(" and ")" would make 256, so neither goes
    // in.
    if (line.size() + before.size() + after.size() > static_cast<size_t>(PYEDIT_MAX_COLUMNS)) {
        return false;
    }
    line.insert(static_cast<size_t>(text->column - 1), before + after);
    // Moves past before alone, which leaves the cursor between a pair such as "(" and ")".
    text->column += static_cast<int32_t>(before.size());
    text->modified = true;
    pyedit_follow(text);
    return true;
}

bool pyedit_new_line(PyEditText* text, bool indent) {
    if (static_cast<int32_t>(text->lines.size()) >= PYEDIT_MAX_LINES) return false;
    // This reference is used just until the line list grows; the rest of the line is copied out
    // before that.
    const std::string& line = current(text);
    const auto cut = static_cast<size_t>(text->column - 1);
    size_t spaces = 0;
    if (indent) {
        while (spaces < cut && line[spaces] == ' ') ++spaces;
        // A colon right before the cursor opens a block and adds two spaces. With the cursor at
        // the end of "  if x:" the new line starts with 2 + 2 = 4 spaces. Leading spaces behind
        // the cursor are not counted, as they move down with the rest.
        if (cut > 0 && line[cut - 1] == ':') spaces += 2;
    }
    const std::string rest = line.substr(cut);
    // Checked before the line is cut, so a refusal leaves the text as it was.
    if (spaces + rest.size() > static_cast<size_t>(PYEDIT_MAX_COLUMNS)) return false;
    current(text).resize(cut);
    // Since line counts from 1, begin() + line is the place right after the current line.
    text->lines.insert(text->lines.begin() + text->line, std::string(spaces, ' ') + rest);
    ++text->line;
    text->column = static_cast<int32_t>(spaces) + 1;
    text->modified = true;
    pyedit_follow(text);
    return true;
}

void pyedit_delete(PyEditText* text) {
    if (text->column > 1) {
        // Column counts from 1 and the character before the cursor is wanted, hence minus 2 for
        // the index.
        current(text).erase(static_cast<size_t>(text->column - 2), 1);
        --text->column;
    } else if (text->line > 1) {
        // Copied because the line is erased before its text is joined to the previous one.
        const std::string rest = current(text);
        const int32_t previous = length_of(*text, text->line - 1);
        if (previous + static_cast<int32_t>(rest.size()) > PYEDIT_MAX_COLUMNS) {
            // The joined line would be too long, so the cursor just steps to the end of the
            // previous line and the text is not marked as changed. pyedit_delete_range needs this
            // step back, or its loop would not end.
            pyedit_move(text, 0, -1);
            return;
        }
        text->lines.erase(text->lines.begin() + (text->line - 1));
        --text->line;
        current(text) += rest;
        text->column = previous + 1;
    } else {
        return;
    }
    text->modified = true;
    pyedit_follow(text);
}

void pyedit_move(PyEditText* text, int32_t dline, int32_t dcolumn) {
    const auto count = static_cast<int32_t>(text->lines.size());
    if (dline != 0) {
        text->line = std::clamp(text->line + dline, 1, count);
        // The column shrinks to the end of a shorter line and is not remembered, so moving on to a
        // longer line does not bring it back.
        text->column = std::min(text->column, length_of(*text, text->line) + 1);
    }
    if (dcolumn < 0) {
        if (text->column > 1) {
            --text->column;
        } else if (text->line > 1) {
            --text->line;
            text->column = length_of(*text, text->line) + 1;
        }
    } else if (dcolumn > 0) {
        // The cursor may stand one place behind the last character, at length + 1. From there a
        // step to the right goes to the start of the next line, and on the last line it does
        // nothing.
        if (text->column <= length_of(*text, text->line)) {
            ++text->column;
        } else if (text->line < count) {
            ++text->line;
            text->column = 1;
        }
    }
    pyedit_follow(text);
}

bool pyedit_type(PyEditText* text, const std::string& typed) {
    for (const char c : typed) {
        if (c == '\r') {
            // Line breaks indent here, which is what lets a template fit the block it is typed
            // into. On a refusal the characters typed so far stay in the text, so a caller that
            // wants all or nothing passes a copy.
            if (!pyedit_new_line(text, true)) return false;
        } else if (c == '\b') {
            pyedit_delete(text);
        } else if (!pyedit_insert(text, std::string(1, c), "")) {
            return false;
        }
    }
    return true;
}

bool pyedit_insert_template(PyEditText* text, const std::string& before, const std::string& after,
                            int32_t lines) {
    const auto before_size = static_cast<int32_t>(before.size());
    if (text->column + before_size >= PYEDIT_MAX_COLUMNS + 1) return false;
    // The limit itself is refused to keep one line spare for splitting off the text behind the
    // cursor: 296 lines and a template of 3 make 299, and the split makes 300.
    if (static_cast<int32_t>(text->lines.size()) + lines >= PYEDIT_MAX_LINES) return false;
    // Typing stops at the first refusal: it works on a copy, kept only when all of it went in.
    PyEditText work = *text;
    // The text after the cursor goes to a line of its own first; the template is typed before it.
    const int32_t line = work.line;
    const int32_t column = work.column;
    // At the end of a line there is nothing behind the cursor, and no extra line is made.
    if (column <= length_of(work, line)) {
        if (!pyedit_new_line(&work, true)) return false;
        // The split moved the cursor to the new line; it goes back to where the template has to be
        // typed.
        work.line = line;
        work.column = column;
    }
    if (!pyedit_type(&work, before)) return false;
    // Noted between the two halves, because the user goes on typing here, for example the
    // condition behind "if ".
    const int32_t end_line = work.line;
    const int32_t end_column = work.column;
    if (!pyedit_type(&work, after)) return false;
    work.line = end_line;
    work.column = end_column;
    // Typing the second half may have scrolled the view down, so it is brought back to the
    // restored cursor.
    pyedit_follow(&work);
    *text = std::move(work);
    return true;
}

bool pyedit_template(PyEditText* text, int32_t command) {
    if (command < 10 || command > 15) return false;
    // Command 10 is the first entry of the table and 15 the last, so entries and menu 5 must keep
    // the same order.
    const Template& t = kTemplates[command - 10];
    return pyedit_insert_template(text, t.before, t.after, t.lines);
}

bool pyedit_overwrite(PyEditText* text, const std::string& before, const std::string& after) {
    std::string& line = current(text);
    const auto at = static_cast<size_t>(text->column - 1);
    // Index 255 is the place behind a full line, where no character fits.
    if (at >= static_cast<size_t>(PYEDIT_MAX_COLUMNS)) return false;
    std::string typed = before + after;
    // Unlike insertion, text that is too long is cut at the column limit and not refused.
    typed.resize(std::min(typed.size(), static_cast<size_t>(PYEDIT_MAX_COLUMNS) - at));
    // Lengthens the line when the typed text reaches past its end; the replacement below then
    // fills the new places. In "abcd" at column 2, "!=" gives "a!=d" with the cursor at column 4.
    if (line.size() < at + typed.size()) line.resize(at + typed.size());
    line.replace(at, typed.size(), typed);
    text->column += static_cast<int32_t>(std::min(before.size(), typed.size()));
    text->modified = true;
    pyedit_follow(text);
    return true;
}

bool pyedit_paste(PyEditText* text, const std::string& clip) {
    for (const char c : clip) {
        if (c == '\r') {
            // No indentation, since copied lines bring their own spaces. The "\r" is the line mark
            // that pyedit_range_text writes. A refusal stops the paste, and what went in before it
            // stays.
            if (!pyedit_new_line(text, false)) return false;
        } else if (!pyedit_insert(text, std::string(1, c), "")) {
            return false;
        }
    }
    return true;
}

bool pyedit_find(PyEditText* text, const std::string& word, int32_t line, int32_t index) {
    if (word.empty()) return false;
    const auto count = static_cast<int32_t>(text->lines.size());
    for (int32_t l = std::max(line, 1); l <= count; ++l) {
        const std::string& s = text->lines[static_cast<size_t>(l - 1)];
        // The index applies to the starting line alone; later lines are searched from their
        // beginning.
        const size_t from = l == line ? static_cast<size_t>(std::max(index, 0)) : 0;
        if (from > s.size()) continue;
        const size_t at = s.find(word, from);
        if (at == std::string::npos) continue;
        text->line = l;
        // The cursor goes behind the match, so that its column minus 1 is the index for the next
        // search. For "ab" in "abab" the first match gives column 3, and searching from index 2
        // finds the second.
        text->column = static_cast<int32_t>(at + word.size()) + 1;
        if (text->line < text->first_line || text->line > text->first_line + PYEDIT_VIEW_ROWS - 1) {
            text->first_line = std::max(1, text->line - (PYEDIT_VIEW_ROWS - 1));
        }
        pyedit_follow(text);
        return true;
    }
    return false;
}

void pyedit_go_to_line(PyEditText* text, int32_t n) {
    text->line = std::clamp(n, 1, static_cast<int32_t>(text->lines.size()));
    text->column = 1;
    text->first_column = 1;
    pyedit_follow(text);
}

namespace {

// Orders two cursor positions and clips them to the text.
void order(const PyEditText& text, int32_t* la, int32_t* ca, int32_t* lb, int32_t* cb) {
    // Puts the earlier position first, so callers may pass anchor and cursor in either order. Just
    // the columns are clipped; both lines must already exist in the text.
    if (*lb < *la || (*lb == *la && *cb < *ca)) {
        std::swap(*la, *lb);
        std::swap(*ca, *cb);
    }
    *ca = std::clamp(*ca, 1, length_of(text, *la) + 1);
    *cb = std::clamp(*cb, 1, length_of(text, *lb) + 1);
}

}  // namespace

std::string pyedit_range_text(const PyEditText& text, int32_t line_a, int32_t column_a,
                              int32_t line_b, int32_t column_b) {
    order(text, &line_a, &column_a, &line_b, &column_b);
    std::string out;
    for (int32_t l = line_a; l <= line_b; ++l) {
        const std::string& s = text.lines[static_cast<size_t>(l - 1)];
        const auto from = static_cast<size_t>(l == line_a ? column_a - 1 : 0);
        const size_t to = l == line_b ? static_cast<size_t>(column_b - 1) : s.size();
        out += s.substr(from, to - from);
        if (l < line_b) out += '\r';
    }
    return out;
}

void pyedit_delete_range(PyEditText* text, int32_t line_a, int32_t column_a, int32_t line_b,
                         int32_t column_b) {
    order(*text, &line_a, &column_a, &line_b, &column_b);
    // From the range's end backwards, one delete at a time: a join that would pass 255
    // characters only moves the cursor, as DEL does.
    text->line = line_b;
    text->column = column_b;
    // Each pass removes something before the cursor or moves the cursor back, so the loop reaches
    // the start of the range. Deleting backwards leaves the start position itself unmoved.
    while (text->line > line_a || (text->line == line_a && text->column > column_a)) {
        pyedit_delete(text);
    }
    pyedit_follow(text);
}

void pyedit_follow(PyEditText* text) {
    if (text->line < text->first_line) text->first_line = text->line;
    if (text->line >= text->first_line + PYEDIT_VIEW_ROWS) {
        text->first_line = text->line - PYEDIT_VIEW_ROWS + 1;
    }
    if (text->column < text->first_column) text->first_column = text->column;
    if (text->column >= text->first_column + PYEDIT_VIEW_COLUMNS) {
        text->first_column = text->column - PYEDIT_VIEW_COLUMNS + 1;
    }
}

std::vector<std::vector<uint8_t>> pyedit_colours(const PyEditText& text) {
    std::vector<std::vector<uint8_t>> out;
    std::string open_triple;  // the three quotes of a string that goes on past its line
    for (const std::string& s : text.lines) {
        // One entry per character, as draw() reads the colours with the same indices as the text.
        std::vector<uint8_t> c(s.size(), PYEDIT_PLAIN);
        size_t i = 0;
        uint8_t name_class = 0;  // the class of the name after def or class
        // Looks for the closing quote from start on, but colours from i, so a prefix and the
        // opening quote get the string's colour too. It answers the index where scanning goes on.
        auto string_to = [&](size_t start, const std::string& quote, uint8_t colour) {
            size_t j = start;
            while (j < s.size()) {
                // In a string with single quote marks a backslash takes the next character along,
                // so an escaped quote does not end it. This may step past the end of the line,
                // which the fill after the loop covers.
                if (s[j] == '\\' && quote.size() == 1) {
                    j += 2;
                    continue;
                }
                if (s.compare(j, quote.size(), quote) == 0) {
                    j += quote.size();
                    std::fill(c.begin() + static_cast<std::ptrdiff_t>(i),
                              c.begin() + static_cast<std::ptrdiff_t>(std::min(j, s.size())),
                              colour);
                    return std::min(j, s.size());
                }
                ++j;
            }
            std::fill(c.begin() + static_cast<std::ptrdiff_t>(i), c.end(), colour);
            // A triple-quoted string without its end carries over to the next line; one with a
            // single quote mark ends with its line.
            if (quote.size() == 3) open_triple = quote;
            return s.size();
        };
        if (!open_triple.empty()) {
            const std::string quote = open_triple;
            // Cleared before the search, because string_to sets it again when this line does not
            // close the string either.
            open_triple.clear();
            const uint8_t colour = quote[0] == '"' ? PYEDIT_DOC_STRING : PYEDIT_STRING;
            i = string_to(0, quote, colour);
        }
        while (i < s.size()) {
            const char ch = s[i];
            if (ch == ' ' || ch == '$' || ch == '?') {
                ++i;
            } else if (ch == '#') {
                std::fill(c.begin() + static_cast<std::ptrdiff_t>(i), c.end(), PYEDIT_COMMENT);
                i = s.size();
            } else if (std::isdigit(static_cast<unsigned char>(ch)) != 0 ||
                       (ch == '.' && i + 1 < s.size() &&
                        std::isdigit(static_cast<unsigned char>(s[i + 1])) != 0)) {
                bool good = true;
                const size_t n = number_length(s, i, &good);
                std::fill(c.begin() + static_cast<std::ptrdiff_t>(i),
                          c.begin() + static_cast<std::ptrdiff_t>(i + n), PYEDIT_NUMBER);
                i += n;
                // Colours the rest of a malformed number up to the end of the word: in "0b12" the
                // 2 gets the bad colour and "0b1" keeps the number colour.
                while (!good && i < s.size() && (is_name_char(s[i]) || s[i] == '.')) {
                    c[i++] = PYEDIT_BAD_NUMBER;
                }
            } else if (ch == '"' || ch == '\'') {
                // Near the end of the line compare sees fewer than three characters and finds them
                // unequal, so no length test is needed.
                const bool triple = s.compare(i, 3, std::string(3, ch)) == 0;
                const std::string quote = triple ? std::string(3, ch) : std::string(1, ch);
                const uint8_t colour = triple && ch == '"' ? PYEDIT_DOC_STRING : PYEDIT_STRING;
                i = string_to(i + quote.size(), quote, colour);
            } else if (is_name_char(ch)) {
                size_t j = i;
                while (j < s.size() && is_name_char(s[j])) ++j;
                const std::string word = s.substr(i, j - i);
                // A word right before a quote may be a string prefix, so this is settled before
                // the word is looked up as a name or keyword.
                if (j < s.size() && (s[j] == '"' || s[j] == '\'') && is_string_prefix(word)) {
                    const char q = s[j];
                    const bool triple = s.compare(j, 3, std::string(3, q)) == 0;
                    const std::string quote = triple ? std::string(3, q) : std::string(1, q);
                    const uint8_t colour = triple && q == '"' ? PYEDIT_DOC_STRING : PYEDIT_STRING;
                    i = string_to(j + quote.size(), quote, colour);
                    continue;
                }
                // The name after def or class takes its waiting class ahead of the keyword list,
                // so in "def print" the word print is coloured as a function name. Clearing it
                // limits this to one name.
                uint8_t colour = name_class;
                name_class = 0;
                if (word == "def" || word == "class") {
                    colour = PYEDIT_KEYWORD;
                    name_class = word == "def" ? PYEDIT_DEF_NAME : PYEDIT_CLASS_NAME;
                } else if (colour == 0) {
                    for (const char* k : kKeywords) {
                        if (word == k) colour = PYEDIT_KEYWORD;
                    }
                }
                // In "def f" the space gets the keyword's colour, which becomes visible when the
                // text is selected.
                if (colour == PYEDIT_KEYWORD) {
                    // A keyword takes the spaces after it along.
                    while (j < s.size() && s[j] == ' ') ++j;
                }
                std::fill(c.begin() + static_cast<std::ptrdiff_t>(i),
                          c.begin() + static_cast<std::ptrdiff_t>(j), colour);
                i = j;
            } else {
                // Whatever is left, brackets and punctuation included, is coloured one character
                // at a time, so i moves on in every branch and the scan ends.
                c[i++] = PYEDIT_OPERATOR;
            }
        }
        out.push_back(std::move(c));
    }
    return out;
}
