// The catalogue's data: the sizes of the categories in both model families, the letter search,
// and the texts a few kinds of entries insert.
#include <gtest/gtest.h>

#include <string>

#include "base/system_state.h"
#include "python/port/pyapp_catalog.h"

namespace {

// Holds a model for one scope: the member initializer reads the old value before the body stores
// the new one, and the destructor puts it back even when a test leaves early.
struct ModelGuard {
    explicit ModelGuard(int32_t model) : saved(model_region.load()) { model_region.store(model); }
    ~ModelGuard() { model_region.store(saved); }
    int32_t saved;
};

// Maps a position within a category to its table entry. The position must lie between 0 and the
// category's count minus one, since the index is used unchecked, and both depend on the current
// model.
const PyCatalogEntry& nth(uint32_t category, int32_t n) {
    uint32_t count = 0;
    const PyCatalogEntry* entries = pyapp_catalog_entries(&count);
    return entries[pyapp_catalog_count_or_index(category, n)];
}

TEST(Catalogue, CategorySizes) {
    struct Case {
        int32_t model;
        uint32_t category;
        int32_t count;
    };
    const Case cases[] = {
        {MODEL_GENERAL, PYCAT_ALL, 197},     {MODEL_FRANCE, PYCAT_ALL, 277},
        {MODEL_GENERAL, PYCAT_BUILTIN, 119}, {MODEL_GENERAL, PYCAT_MATH, 27},
        {MODEL_GENERAL, PYCAT_RANDOM, 10},   {MODEL_GENERAL, PYCAT_KAVROPLOT, 8},
        {MODEL_GENERAL, PYCAT_SYMBOL, 34},   {MODEL_FRANCE, PYCAT_PYPLOT, 39},
        {MODEL_FRANCE, PYCAT_TURTLE, 54},
    };
    for (const Case& c : cases) {
        // Made anew in each round, so one case's model is restored before the next case sets its
        // own.
        const ModelGuard guard(c.model);
        EXPECT_EQ(pyapp_catalog_count_or_index(c.category, -1), c.count) << c.category;
    }
    // The ten entries have positions 0 to 9, so 10 is the first past the end and answers -1; as an
    // argument, -1 asks for the count instead.
    EXPECT_EQ(pyapp_catalog_count_or_index(PYCAT_RANDOM, 10), -1);
}

TEST(Catalogue, LetterSearch) {
    const ModelGuard guard(MODEL_GENERAL);
    // The search answers a position within the category, not a table index, so it has to go
    // through nth.
    EXPECT_EQ(nth(PYCAT_ALL, pyapp_catalog_search(PYCAT_ALL, "ra")).list, "raise");
    EXPECT_EQ(nth(PYCAT_RANDOM, pyapp_catalog_search(PYCAT_RANDOM, "RA")).list, "randint(,)");
    EXPECT_EQ(nth(PYCAT_ALL, pyapp_catalog_search(PYCAT_ALL, " ")).list, "+");
    EXPECT_EQ(pyapp_catalog_search(PYCAT_ALL, ""), 0);
    EXPECT_EQ(pyapp_catalog_search(PYCAT_ALL, "zz"), -1);
}

TEST(Catalogue, InsertedTexts) {
    const ModelGuard guard(MODEL_FRANCE);
    struct Case {
        std::string list;
        std::string before;
        std::string after;
        std::string display;
    };
    // The cursor ends up between before and after. In the latter, "\r" starts a new line and each
    // "\b" takes back one space of indentation, so "\b\b" puts "elif:" level with its "if". A
    // display text is cut to 19 characters plus "~".
    const Case cases[] = {
        {"abs()", "abs(", ")", "abs()"},
        {"append()", ".append(", ")", ".append()"},
        {"and", "", " and ", "and"},
        {"for", "for ", "", "for"},
        {"for:", "for i in ", ":\r", "for:"},
        {"for:range(,,)", "for i in range(", ",,):\r", "for:range(,,)"},
        {"def:return", "def ", ":\r\rreturn", "def:return"},
        {"if:elif", "if ", ":\r\r\b\belif:\r\r\b\belse:\r", "if:elif"},
        {"imag", ".imag", "", ".imag"},
        {"from kavroplot import *", "from kavroplot import *", "", "from kavroplot impo~"},
        {"set_pixel(,)", "set_pixel(", ",)", "set_pixel(,)"},
    };
    const int32_t all = pyapp_catalog_count_or_index(PYCAT_ALL, -1);
    for (const Case& c : cases) {
        bool found = false;
        for (int32_t n = 0; n < all && !found; ++n) {
            const PyCatalogEntry& e = nth(PYCAT_ALL, n);
            if (e.list != c.list) continue;
            found = true;
            EXPECT_EQ(e.before, c.before) << c.list;
            EXPECT_EQ(e.after, c.after) << c.list;
            EXPECT_EQ(e.display, c.display) << c.list;
        }
        // Without this check a missing entry would pass unnoticed, as the comparisons above run
        // only on a match.
        EXPECT_TRUE(found) << c.list;
    }
}

}  // namespace

namespace {

// A text copied for a caller: "@" when it does not fit the buffer, cut at its first line break
// in single-line mode.
TEST(Catalogue, CopiedTexts) {
    struct Case {
        std::string text;
        size_t size;
        bool multi_line;
        std::string out;
        int result;
    };
    // The size includes a terminating zero: "abs(" needs 5, and 4 gives "@". Only a cut at a line
    // break answers 1; "@" still answers 0.
    const Case cases[] = {
        {"abs(", 5, false, "abs(", 0}, {"abs(", 4, false, "@", 0},       {":\r", 3, false, ":", 1},
        {":\r", 3, true, ":\r", 0},    {":\r\rreturn", 4, true, "@", 0}, {"", 1, false, "", 0},
    };
    for (const Case& c : cases) {
        // Starts non-empty so that the empty text's case shows the output is really overwritten.
        std::string out = "x";
        EXPECT_EQ(pyapp_catalog_copy(c.text, &out, c.size, c.multi_line), c.result) << c.text;
        EXPECT_EQ(out, c.out) << c.text;
    }
}

}  // namespace
