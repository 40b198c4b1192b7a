// Token display tables and the conversions of tokens and token strings into display text.
// The tables are built once from the row lists below; a code without a row shows "@".
#include "sysui/token_text.h"

#include <array>
#include <cstring>

#include "sysui/calc_string.h"
#include "sysui/status_bar.h"

namespace {

// A row gives the second byte of a token, or the whole byte on the one-byte page, and the text it
// shows. With blank set, tok_text adds a space behind the text, so "Abs" shows as "Abs ". Rows
// such as "Det " carry the space in the text itself and leave blank off.
struct TokenRow {
    uint8_t code;
    const char* text;
    bool blank;
};

// One-byte tokens. Printable characters stand for themselves (filled in below); these rows add
// the commands and the calculator's own signs.
constexpr TokenRow kOneByteRows[] = {
    {0x0E, "\x0E", false},     {0x0F, "\x0F", false},  {0x13, "\x13", false},
    {0x86, "\x86", false},     {0x87, "(-)", false},   {0x89, "+", false},
    {0x8A, "xnor ", false},    {0x8B, "^2", false},    {0x8C, "(deg)", false},
    {0x91, "sin ", false},     {0x92, "cos ", false},  {0x93, "tan ", false},
    {0x95, "log ", false},     {0x96, "Int ", false},  {0x97, "Abs", true},
    {0x99, "-", false},        {0x9B, "^-1", false},   {0xA6, "Frac ", false},
    {0xA9, "x", false},        {0xB6, "Intg ", false}, {0xB9, "/", false},
    {0xC0, "Ans", false},      {0xC1, "Ran#", false},  {0xD1, "Cls", false},
    {0xD3, "Rnd", false},      {0xD9, "Norm", true},   {0xDA, "Deg", false},
    {0xDB, "Rad", false},      {0xDC, "Gra", false},   {0xDD, "Eng", false},
    {0xE0, "Plot", true},      {0xE1, "Line", false},  {0xE2, "Lbl", true},
    {0xE3, "Fix", true},       {0xE4, "Sci", true},    {0xE8, "Dsz", true},
    {0xE9, "Isz", true},       {0xEC, "Goto", true},   {0xED, "Prog", true},
    {0xEE, "Graph Y=", false}, {0xF1, "Locate", true}, {0xF8, "Mcl", false},
};

// Indexed by the byte after 0x7F. Row 0x57, "Seq(", is the one token of this page that tok_text
// replaces with "@" while the examination commands are restricted.
constexpr TokenRow k7FRows[] = {
    {0x00, "Xmin", false},     {0x01, "Xmax", false},       {0x02, "Xscl", false},
    {0x04, "Ymin", false},     {0x05, "Ymax", false},       {0x06, "Yscl", false},
    {0x20, "Max(", false},     {0x21, "Det ", false},       {0x22, "Arg ", false},
    {0x23, "Conjg ", false},   {0x29, "Sigma(", false},     {0x2C, "Min(", false},
    {0x2D, "Mean(", false},    {0x2E, "Median(", false},    {0x3A, "MOD(", false},
    {0x41, "Trn", true},       {0x46, "Dim", true},         {0x47, "Fill(", false},
    {0x49, "Augment(", false}, {0x4A, "List->Mat(", false}, {0x51, "List", true},
    {0x57, "Seq(", false},     {0x86, "RndFix(", false},    {0x87, "RanInt#(", false},
    {0x8F, "Getkey", false},
};

constexpr TokenRow kF7Rows[] = {
    {0x00, "If", true},         {0x01, "Then", true},     {0x02, "Else", true},
    {0x03, "IfEnd", false},     {0x04, "For", true},      {0x05, "To", true},
    {0x06, "Step", true},       {0x07, "Next", false},    {0x08, "While", true},
    {0x09, "WhileEnd", false},  {0x0A, "Do", false},      {0x0B, "LpWhile", true},
    {0x0C, "Return", false},    {0x0D, "Break", false},   {0x0E, "Stop", false},
    {0x10, "Locate", true},     {0x18, "ClrText", false}, {0x19, "ClrGraph", false},
    {0x20, "DrawGraph", false}, {0x97, "StoV-Win", true}, {0x98, "RclV-Win", true},
};

// Rows may stand in any order, since fill_rows places them by code; 0x0B comes last here.
constexpr TokenRow kF9Rows[] = {
    {0x20, "ZoomAuto", false}, {0x21, "Xdot", false},           {0x86, "ChiPD(", false},
    {0x87, "ChiCD(", false},   {0x97, "InvHypergeoCD(", false}, {0x0B, "Prog", true},
};

// Units of the 0xE7 page shown with their brackets.
constexpr TokenRow kE7Rows[] = {
    {0xB0, "[km]", false},   {0xB2, "[m]", false},  {0xB3, "[cm]", false}, {0xB4, "[mm]", false},
    {0xC0, "[acre]", false}, {0xC2, "[ha]", false}, {0xD0, "[L]", false},  {0xD1, "[mL]", false},
    {0xE2, "[kg]", false},   {0xE3, "[g]", false},  {0xE8, "[s]", false},  {0xE9, "[min]", false},
};

// "@" stands for every code without a token.
constexpr uint8_t kAt[] = "@";

// The pages are, in this order, the one-byte tokens and then the lead bytes 0x7F, 0xF7, 0xF9,
// 0xE5, 0xE6 and 0xE7. tables() fills them and tok_table picks them by the same fixed indices, so
// a new page has to be added in both.
struct Tables {
    std::array<TokenEntry, 256> pages[7];
    // The two-byte characters that the 0xE5, 0xE6 and 0xE7 pages show as themselves.
    uint8_t character[3][256][3];
    // The printable one-byte characters.
    uint8_t single[256][2];
};

// Stores the pointers to the literals without copying the texts, and overwrites whatever entry the
// page already had at that code. Codes without a row keep their earlier entry.
void fill_rows(std::array<TokenEntry, 256>& page, const TokenRow* rows, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        page[rows[i].code] = {reinterpret_cast<const uint8_t*>(rows[i].text),
                              rows[i].blank ? TOKEN_FLAG_BLANK : 0u};
    }
}

// Built on the first call and shared by later ones. The order of the steps matters: "@" goes
// everywhere first, then the characters that show as themselves, then the rows, so a later step
// wins over an earlier one.
const Tables& tables() {
    static const Tables built = [] {
        Tables t{};
        for (auto& page : t.pages) {
            page.fill({kAt, 0});
        }
        // Runs from 0x20 to 0x7E. 0x7F is left out, as it is the number of a two-byte page. The
        // zero initialisation of t supplies the terminator behind the single character.
        for (int c = 0x20; c < 0x7F; ++c) {
            t.single[c][0] = static_cast<uint8_t>(c);
            t.pages[0][c] = {t.single[c], 0};
        }
        fill_rows(t.pages[0], kOneByteRows, std::size(kOneByteRows));
        fill_rows(t.pages[1], k7FRows, std::size(k7FRows));
        fill_rows(t.pages[2], kF7Rows, std::size(kF7Rows));
        fill_rows(t.pages[3], kF9Rows, std::size(kF9Rows));
        const uint8_t leads[3] = {0xE5, 0xE6, 0xE7};
        for (int p = 0; p < 3; ++p) {
            // Page p of this loop is pages[4 + p]: 0xE5 goes to 4, 0xE6 to 5 and 0xE7 to 6. Codes
            // below 0x40 get their bytes here but no entry, so they go on showing "@".
            for (int c = 0x01; c < 0x100; ++c) {
                t.character[p][c][0] = leads[p];
                t.character[p][c][1] = static_cast<uint8_t>(c);
                // The characters of these pages lie at 0x40 and above.
                if (c >= 0x40) {
                    t.pages[4 + p][c] = {t.character[p][c], 0};
                }
            }
        }
        // Has to follow the loop above, which has already given 0xB0 and the other unit codes
        // their plain two-byte character. Done earlier, 0xE7B0 would show that character instead
        // of "[km]".
        fill_rows(t.pages[6], kE7Rows, std::size(kE7Rows));
        return t;
    }();
    return built;
}

// The 0xE7 second bytes that examination mode restricts.
bool e7_restricted(uint8_t low) {
    // All the units of kE7Rows fall inside these ranges, so they turn into "@" in a restricted
    // examination. The codes below 0x30 show "@" in either case, as their page has no entry there.
    return (low >= 0x01 && low <= 0x17) || (low >= 0x19 && low <= 0x2F) || low == 0xB0 ||
           (low >= 0xB2 && low <= 0xBB) || low == 0xBD || low == 0xBF || low == 0xC0 ||
           (low >= 0xC2 && low <= 0xC5) || (low >= 0xC7 && low <= 0xD5) ||
           (low >= 0xD7 && low <= 0xDF) || (low >= 0xE2 && low <= 0xE4) ||
           (low >= 0xE8 && low <= 0xF5) || low == 0xFB;
}

// Reads one token of a token string: its code, and the position after it. A lead byte always
// takes the byte after it, even 0 (0x7F00 is Xmin), so token strings never end after a lead
// byte.
const uint8_t* next_token(const uint8_t* p, uint32_t* code) {
    // The bytes 0x7F 0x41 give code 0x7F41 and move on by two; a single 0x91 gives 0x91 and moves
    // on by one. The code then carries its page in the high byte, which is how tok_text finds the
    // table.
    if (str_is_lead_byte(p[0])) {
        *code = static_cast<uint32_t>(p[0]) << 8 | p[1];
        return p + 2;
    }
    *code = p[0];
    return p + 1;
}

}  // namespace

// Takes the lead byte of a token, or 0 for one-byte tokens, and answers 256 entries to be indexed
// by the low byte. Any other page gives null, which callers must test.
const TokenEntry* tok_table(uint32_t page) {
    const Tables& t = tables();
    switch (page) {
        case 0:
            return t.pages[0].data();
        case 0x7F:
            return t.pages[1].data();
        case 0xF7:
            return t.pages[2].data();
        case 0xF9:
            return t.pages[3].data();
        case 0xE5:
            return t.pages[4].data();
        case 0xE6:
            return t.pages[5].data();
        case 0xE7:
            return t.pages[6].data();
        default:
            return nullptr;
    }
}

// Token 0x7F41 selects page 0x7F and entry 0x41, "Trn" with the blank flag, and so writes "Trn ".
// The text replaces what out held.
uint8_t* tok_text(uint8_t* out, uint32_t token) {
    const TokenEntry* table = tok_table(token > 0xFF ? token >> 8 : 0);
    // For an unknown page out is left untouched, not emptied. That is why the string converters
    // below clear their buffer before each call: such a token then adds no characters.
    if (table == nullptr || token > 0xFFFF) {
        return out;
    }
    const uint8_t low = static_cast<uint8_t>(token & 0xFF);
    const bool restricted = token == 0x7F57 || ((token >> 8) == 0xE7 && e7_restricted(low));
    // A restricted token shows a bare "@", without the blank its own entry might ask for.
    if (restricted && exam_commands_unrestricted() == 0) {
        str_copy_raw(kAt, out);
        return out;
    }
    const TokenEntry& entry = table[low];
    str_copy_raw(entry.text, out);
    if ((entry.flags & TOKEN_FLAG_BLANK) != 0) {
        str_append_raw(reinterpret_cast<const uint8_t*>(" "), out);
    }
    return out;
}

// Gives exactly n characters: longer texts are cut, shorter ones filled up with blanks, and n of 0
// or less gives an empty string. With n = 6, the tokens 0x7F41 0x7F00 give "Trn " and then the
// first two characters of "Xmin", so "Trn Xm". A two-byte character counts once, so out may need 2
// n + 1 bytes.
uint8_t* tok_string_to_text(uint8_t* out, const uint8_t* tokens, int32_t n) {
    out[0] = 0;
    if (n <= 0) {
        return out;
    }
    int32_t left = n;
    size_t length = 0;
    const uint8_t* p = tokens;
    // The end is a zero where a token would begin. A zero second byte has already been taken by
    // next_token, so 0x7F00 does not end the string.
    while (*p != 0) {
        uint32_t code = 0;
        p = next_token(p, &code);
        uint8_t text[TOKEN_TEXT_BUFFER] = {0};
        tok_text(text, code);
        const int32_t count = str_char_count(text);
        if (count > left) {
            // Cut inside the token on whole characters, so a two-byte character is never split.
            const uint8_t* q = text;
            for (int32_t i = 0; i < left; ++i) {
                q = str_next_char(q);
            }
            const size_t cut = static_cast<size_t>(q - text);
            std::memcpy(out + length, text, cut);
            out[length + cut] = 0;
            return out;
        }
        // The terminator is copied along, so out is a complete string after each token, and the
        // next token overwrites it.
        const size_t bytes = static_cast<size_t>(str_length(text));
        std::memcpy(out + length, text, bytes + 1);
        length += bytes;
        left -= count;
        if (left == 0) {
            return out;
        }
    }
    // Reached when the tokens run out with room left; an empty token string gives n blanks.
    std::memset(out + length, ' ', static_cast<size_t>(left));
    out[length + static_cast<size_t>(left)] = 0;
    return out;
}

// Appends behind the text already in out, so the caller must have put a terminated string there.
// Takes whole tokens and neither cuts nor pads; n counts the appended characters alone.
uint8_t* tok_string_to_text_fit(uint8_t* out, const uint8_t* tokens, int32_t n) {
    int32_t appended = 0;
    const uint8_t* p = tokens;
    while (*p != 0) {
        uint32_t code = 0;
        p = next_token(p, &code);
        uint8_t text[TOKEN_TEXT_BUFFER] = {0};
        tok_text(text, code);
        const int32_t count = str_char_count(text);
        // The sum must stay below n, so at most n - 1 characters are added. With n = 8, "Trn "
        // fits but "Xmin" would make 8 and is dropped. The first token that does not fit ends the
        // conversion, even if a later one is shorter.
        if (appended + count >= n) {
            break;
        }
        str_append_raw(text, out);
        appended += count;
    }
    return out;
}
