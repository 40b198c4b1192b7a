// The catalogue's entries, made from the lists of names by the rules of their kinds.
#include <vector>

#include "python/port/pyapp_catalog.h"

namespace {

// Kinds of list names.
enum Kind {
    // The list name must contain "(", because make splits it there: "bar(,)" gives "bar(" and
    // ",)".
    CALL,       // "name(...)": before "name(", after the commas and ")"
    METHOD,     // ".name(...)": the same with a leading "."
    ATTR,       // ".name"
    // The before text stays empty and the whole operator lands behind the cursor, so the left
    // operand is typed first.
    OPERATOR,   // after " name "
    STATEMENT,  // before "name "
    WORD,       // before "name"
    QUOTED,     // before "\"name\""
    // The one kind whose texts make does not derive from the list name; it serves templates such
    // as "while:", whose label is not the text to insert.
    OWN,        // before and after given
};

// Rows are written as aggregates, and a row that follows a rule stops after its kind, leaving both
// pointers null. An OWN row has to give both texts, with "" for an empty one, because make turns
// them into std::string and a null pointer there is undefined behaviour.
struct Row {
    // Serves as search name, as basis of the display name and, except in OWN rows, as source of
    // the inserted text. Changing it therefore changes what gets inserted too.
    const char* list;
    // Bits may be combined so that one row belongs to several categories: "pow(,)" has B | M, 1 |
    // 2 = 3. This works only while the inserted text is the same in both; "clear()" needs two rows
    // because one inserts ".clear(" and the other "clear(".
    uint32_t mask;
    Kind kind;
    const char* before = nullptr;  // OWN rows only
    const char* after = nullptr;
};

// One-letter aliases keep each table row on a single line. They are constants of this file only
// and can be joined with | like the enumerators they stand for.
constexpr uint32_t B = PYCAT_BUILTIN, M = PYCAT_MATH, S = PYCAT_SYMBOL, R = PYCAT_RANDOM,
                   K = PYCAT_KAVROPLOT, P = PYCAT_PYPLOT, T = PYCAT_TURTLE;

// In alphabetical order of the list names; the symbols follow.
const Row kRows[] = {
    {"abs()", B, CALL},
    {"acos()", M, CALL},
    {"all()", B, CALL},
    {"and", B, OPERATOR},
    {"any()", B, CALL},
    {"append()", B, METHOD},
    {"arrow(,,,)", P, CALL},
    {"as", B, OPERATOR},
    {"asin()", M, CALL},
    {"atan()", M, CALL},
    {"atan2(,)", M, CALL},
    {"auto", P, QUOTED},
    {"axis()", P, CALL},
    {"backward()", T, CALL},
    {"bar(,)", P, CALL},
    {"bin()", B, CALL},
    {"black", P | T, QUOTED},
    {"blue", P | T, QUOTED},
    {"bool()", B, CALL},
    {"boxplot()", P, CALL},
    {"boxplot_type=", P, WORD},
    {"break", B, WORD},
    {"brown", P | T, QUOTED},
    {"bytes()", B, CALL},
    {"ceil()", M, CALL},
    {"choice()", R, CALL},
    {"chr()", B, CALL},
    {"circle()", T, CALL},
    {"class", B, STATEMENT},
    {"classic", T, QUOTED},
    {"clear()", B, METHOD},
    {"clear()", T, CALL},
    {"clear_screen()", K, CALL},
    {"color=", P, WORD},
    {"complex(,)", B, CALL},
    {"continue", B, WORD},
    {"copy()", B, METHOD},
    {"cos()", M, CALL},
    {"cosh()", M, CALL},
    {"count()", B, METHOD},
    {"cyan", P | T, QUOTED},
    {"def", B, STATEMENT},
    {"def:", B, OWN, "def ", "():\r"},
    {"def:return", B, OWN, "def ", ":\r\rreturn"},
    {"del", B, STATEMENT},
    {"dict()", B, CALL},
    {"distance(,)", T, CALL},
    {"divmod(,)", B, CALL},
    {"draw_string(,,)", K, CALL},
    {"edgecolor=", P, WORD},
    {"elif", B, STATEMENT},
    {"else", B, WORD},
    {"endswith()", B, METHOD},
    {"eval()", B, CALL},
    {"except", B, STATEMENT},
    {"exp()", M, CALL},
    {"extend()", B, METHOD},
    {"fabs()", M, CALL},
    {"facecolor=", P, WORD},
    {"False", B, WORD},
    {"fast", T, QUOTED},
    {"fastest", T, QUOTED},
    {"finally", B, WORD},
    {"find()", B, METHOD},
    {"float()", B, CALL},
    {"floor()", M, CALL},
    {"fmod(,)", M, CALL},
    {"for", B, STATEMENT},
    {"for:", B, OWN, "for i in ", ":\r"},
    {"for:range()", B, OWN, "for i in range(", "):\r"},
    {"for:range(,)", B, OWN, "for i in range(", ",):\r"},
    {"for:range(,,)", B, OWN, "for i in range(", ",,):\r"},
    {"format()", B, CALL},
    {"forward()", T, CALL},
    {"fr", P, QUOTED},
    {"frexp()", M, CALL},
    {"from", B, STATEMENT},
    {"from kavroplot import *", K, WORD},
    {"from math import *", M, WORD},
    {"from matplotlib.pyplot import *", P, WORD},
    {"from random import *", R, WORD},
    {"from turtle import *", T, WORD},
    {"from_bytes(,)", B, METHOD},
    {"fromkeys()", B, METHOD},
    {"get()", B, METHOD},
    {"get_pixel(,)", K, CALL},
    {"getrandbits()", R, CALL},
    {"global", B, STATEMENT},
    {"goto(,)", T, CALL},
    {"green", P | T, QUOTED},
    {"grey", P | T, QUOTED},
    {"grid()", P, CALL},
    {"head_length=", P, WORD},
    {"head_width=", P, WORD},
    {"heading()", T, CALL},
    {"hex()", B, CALL},
    {"hideturtle()", T, CALL},
    {"hist()", P, CALL},
    {"hist_type=", P, WORD},
    {"home()", T, CALL},
    {"if", B, STATEMENT},
    {"if:", B, OWN, "if ", ":\r"},
    {"if:else", B, OWN, "if ", ":\r\r\b\belse:\r"},
    {"if:elif", B, OWN, "if ", ":\r\r\b\belif:\r\r\b\belse:\r"},
    {"if and:else", B, OWN, "if ", " and :\r\r\b\belse:\r"},
    {"if or:else", B, OWN, "if ", " or :\r\r\b\belse:\r"},
    {"imag", B, ATTR},
    {"import", B, STATEMENT},
    {"import kavroplot", K, WORD},
    {"import math", M, WORD},
    {"import matplotlib.pyplot", P, WORD},
    {"import random", R, WORD},
    {"import turtle", T, WORD},
    {"in", B, OPERATOR},
    {"index()", B, METHOD},
    {"input()", B, CALL},
    {"insert(,)", B, METHOD},
    {"int()", B, CALL},
    {"is", B, OPERATOR},
    {"isalpha()", B, METHOD},
    {"isdigit()", B, METHOD},
    {"isdown()", T, CALL},
    {"islower()", B, METHOD},
    {"isspace()", B, METHOD},
    {"isupper()", B, METHOD},
    {"isvisible()", T, CALL},
    {"items()", B, METHOD},
    {"join()", B, METHOD},
    {"kavroplot.", K, WORD},
    {"keys()", B, METHOD},
    {"lambda", B, STATEMENT},
    {"ldexp(,)", M, CALL},
    {"left()", T, CALL},
    {"len()", B, CALL},
    {"list()", B, CALL},
    {"log()", M, CALL},
    {"log10()", M, CALL},
    {"lower()", B, METHOD},
    {"lstrip()", B, METHOD},
    {"magenta", P | T, QUOTED},
    {"map(,)", B, CALL},
    {"math.", M, WORD},
    {"math.e", M, WORD},
    {"math.pi", M, WORD},
    {"matplotlib.pyplot.", P, WORD},
    {"max()", B, CALL},
    {"min()", B, CALL},
    {"modf()", M, CALL},
    {"None", B, WORD},
    {"nonlocal", B, STATEMENT},
    {"normal", T, QUOTED},
    {"not", B, OPERATOR},
    {"oct()", B, CALL},
    {"off", P, QUOTED},
    {"on", P, QUOTED},
    {"or", B, OPERATOR},
    {"orange", P | T, QUOTED},
    {"ord()", B, CALL},
    {"pass", B, WORD},
    {"pencolor()", T, CALL},
    {"pendown()", T, CALL},
    {"pensize()", T, CALL},
    {"penup()", T, CALL},
    {"pink", P | T, QUOTED},
    {"plot()", P, CALL},
    {"pop()", B, METHOD},
    {"popitem()", B, METHOD},
    {"position()", T, CALL},
    {"pow(,)", B | M, CALL},
    {"print()", B, CALL},
    {"purple", P | T, QUOTED},
    {"raise", B, STATEMENT},
    {"randint(,)", R, CALL},
    {"random()", R, CALL},
    {"random.", R, WORD},
    {"randrange()", R, CALL},
    {"range()", B, CALL},
    {"real", B, ATTR},
    {"red", P | T, QUOTED},
    {"remove()", B, METHOD},
    {"replace(,)", B, METHOD},
    {"reset()", T, CALL},
    {"return", B, STATEMENT},
    {"reverse()", B, METHOD},
    {"rfind()", B, METHOD},
    {"right()", T, CALL},
    {"rindex()", B, METHOD},
    {"round()", B, CALL},
    {"rsplit()", B, METHOD},
    {"rstrip()", B, METHOD},
    {"scatter(,)", P, CALL},
    {"seed()", R, CALL},
    {"set_pixel(,)", K, CALL},
    {"setdefault()", B, METHOD},
    {"setheading()", T, CALL},
    {"setposition(,)", T, CALL},
    {"setx()", T, CALL},
    {"sety()", T, CALL},
    {"shape()", T, CALL},
    {"show()", P, CALL},
    {"show_screen()", K, CALL},
    {"showturtle()", T, CALL},
    {"sin()", M, CALL},
    {"sinh()", M, CALL},
    {"slow", T, QUOTED},
    {"slowest", T, QUOTED},
    {"sort()", B, METHOD},
    {"sorted()", B, CALL},
    {"speed()", T, CALL},
    {"split()", B, METHOD},
    {"sqrt()", M, CALL},
    {"startswith()", B, METHOD},
    {"std", P, QUOTED},
    {"str()", B, CALL},
    {"strip()", B, METHOD},
    {"sum()", B, CALL},
    {"tan()", M, CALL},
    {"tanh()", M, CALL},
    {"text(,,)", P, CALL},
    {"to_bytes(,)", B, METHOD},
    {"towards(,)", T, CALL},
    {"True", B, WORD},
    {"try", B, WORD},
    {"tuple()", B, CALL},
    {"turtle", T, QUOTED},
    {"turtle.", T, WORD},
    {"type()", B, CALL},
    {"uniform(,)", R, CALL},
    {"update()", B, METHOD},
    {"upper()", B, METHOD},
    {"values()", B, METHOD},
    {"whis=", P, WORD},
    {"while", B, STATEMENT},
    {"while:", B, OWN, "while ", ":\r"},
    {"white", P | T, QUOTED},
    {"width()", T, CALL},
    {"with", B, STATEMENT},
    {"write()", T, CALL},
    {"xcor()", T, CALL},
    {"ycor()", T, CALL},
    {"yellow", P | T, QUOTED},
    {"yield", B, STATEMENT},
    {"zip()", B, CALL},
    // Symbols.
    {"e", S, WORD},
    {"+", S, WORD},
    {"-", S, WORD},
    {"*", S, WORD},
    {"**", S, WORD},
    {"/", S, WORD},
    {"%", S, WORD},
    {"&", S, WORD},
    {"|", S, WORD},
    {"^", S, WORD},
    {"~", S, WORD},
    {"<", S, WORD},
    {">", S, WORD},
    {"<=", S, WORD},
    {">=", S, WORD},
    {"==", S, WORD},
    {"!=", S, WORD},
    {"(", S, WORD},
    {")", S, WORD},
    {"[", S, WORD},
    {"]", S, WORD},
    {"{", S, WORD},
    {"}", S, WORD},
    {",", S, WORD},
    {":", S, WORD},
    {".", S, WORD},
    {";", S, WORD},
    {"=", S, WORD},
    {"'", S, WORD},
    {"\"", S, WORD},
    {"#", S, WORD},
    {"\\", S, WORD},
    {"!", S, WORD},
    {"_", S, WORD},
};

// Builds one entry from one row: it starts with empty texts and the list name as display name,
// then the kind's case overwrites what differs. The result owns copies of the strings, so nothing
// in it points back into the row.
PyCatalogEntry make(const Row& r) {
    const std::string list = r.list;
    // The values follow the field order of PyCatalogEntry: before, after, mask, list, display. All
    // but the mask are strings, so exchanging two of those fields in the struct would still
    // compile and silently mix up the texts.
    PyCatalogEntry e{"", "", r.mask, list, list};
    // Read only in the CALL and METHOD cases. For a name without a bracket it is npos, and npos +
    // 1 wraps to 0, which would leave the before text empty and put the whole name behind the
    // cursor.
    const size_t open = list.find('(');
    switch (r.kind) {
        case CALL:
            // The + 1 keeps the bracket in the before text. In "atan2(,)" the bracket has index 5,
            // so the six characters "atan2(" go before the cursor and ",)" after it, which puts
            // the cursor at the first argument.
            e.before = list.substr(0, open + 1);
            e.after = list.substr(open + 1);
            break;
        case METHOD:
            e.before = "." + list.substr(0, open + 1);
            e.after = list.substr(open + 1);
            // Only the shown and the inserted text get the dot. The list name stays without it, so
            // a search for "ins" can find "insert(,)" although the screen shows ".insert(,)".
            e.display = "." + list;
            break;
        case ATTR:
            e.before = "." + list;
            e.display = "." + list;
            break;
        case OPERATOR:
            e.after = " " + list + " ";
            break;
        case STATEMENT:
            // The trailing blank lets the operand be typed at once: "import" inserts "import "
            // with the cursor behind the blank.
            e.before = list + " ";
            break;
        case WORD:
            e.before = list;
            break;
        case QUOTED:
            // The quotes are part of the inserted text, so "red" arrives as a finished string
            // literal of five characters, while list and display name stay bare.
            e.before = "\"" + list + "\"";
            break;
        case OWN:
            // Taken over unchanged, control bytes included. In "if:else" the after text
            // ":\r\r\b\belse:\r" ends the condition, breaks the line twice, deletes two characters
            // of the indentation so that else moves back to the left, and breaks once more: three
            // added lines in all.
            e.before = r.before;
            e.after = r.after;
            break;
    }
    // Limits the display name to 20 characters, with "~" as the mark of a cut. "from random import
    // *" has exactly 20 and stays whole; "from kavroplot import *" has 23 and becomes "from
    // kavroplot impo~". It follows the switch so that the dot of a method or attribute is counted,
    // and it leaves the search name and the inserted texts at full length.
    if (e.display.size() > 20) e.display = e.display.substr(0, 19) + "~";
    return e;
}

}  // namespace

// Gives the address of the first entry and writes the number of entries to count, which must not
// be null. The position of an entry equals the position of its row in kRows, so inserting a row
// shifts the table index of all rows behind it.
const PyCatalogEntry* pyapp_catalog_entries(uint32_t* count) {
    // Built by the first call and kept until the program ends. The vector is const and never grows
    // afterwards, so the returned pointer and the strings behind it stay valid between calls.
    static const std::vector<PyCatalogEntry> entries = [] {
        std::vector<PyCatalogEntry> out;
        // Keeps the order of the rows, on which the alphabetical list and the place of the symbols
        // at the end depend; nothing is sorted here.
        for (const Row& r : kRows) out.push_back(make(r));
        return out;
    }();
    *count = static_cast<uint32_t>(entries.size());
    return entries.data();
}
