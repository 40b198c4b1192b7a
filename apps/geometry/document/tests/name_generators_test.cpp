// Automatic names: the letter names of the counters, taking back only the newest name, the set
// of nine and its routing, and names through the document's points.
#include <gtest/gtest.h>

#include <string>

#include "apps/geometry/document/geo_doc_edit.h"
#include "apps/geometry/document/name_generators.h"
#include "apps/geometry/document/tests/document_test_support.h"

using namespace doctest;

namespace {

std::string LetterName(char first, int32_t letters, int32_t n) {
    AlphabetNameGenerator g(first, letters);
    char out[GEO_GENERATED_NAME_SIZE];
    g.letter_name(n, out);
    return out;
}

TEST(NameGenerators, LetterNames) {
    struct Case {
        char first;
        int32_t letters;
        int32_t n;
        const char* name;
    };
    const Case cases[] = {
        {'A', 26, 0, "A"},   {'A', 26, 25, "Z"},   {'A', 26, 26, "AA"},   {'A', 26, 51, "AZ"},
        {'A', 26, 52, "BA"}, {'A', 26, 675, "YZ"}, {'A', 26, 676, "AAA"}, {'r', 6, 0, "r"},
        {'r', 6, 5, "w"},    {'r', 6, 6, "rr"},    {'r', 6, 11, "rw"},    {'r', 6, 12, "sr"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LetterName(c.first, c.letters, c.n), c.name) << c.n;
    }
    // ZA .. ZZ never occur: the name after YZ is AAA.
    for (int32_t n = 0; n < 2000; ++n) {
        const std::string name = LetterName('A', 26, n);
        EXPECT_FALSE(name.size() == 2 && name[0] == 'Z') << n;
    }
}

TEST(NameGenerators, OnlyTheNewestNameIsTakenBack) {
    SimpleNameGenerator l("L", 5);
    for (const char* kept : {"L3", "L", "X4", "L4x"}) {
        l.release_name(kept);
        EXPECT_EQ(l.counter, 5) << kept;
    }
    l.release_name("L4");
    EXPECT_EQ(l.counter, 4);

    MeasurementNameGenerator m;
    char name[GEO_GENERATED_NAME_SIZE];
    EXPECT_STREQ(m.next_name(name), "1");
    EXPECT_EQ(m.counter, 2);
    m.release_name("1");
    EXPECT_STREQ(m.next_name(name), "1");
    m.release_name("1");
    m.release_name("1");
    EXPECT_EQ(m.counter, 1);

    GeometryNameGenerator set;
    EXPECT_STREQ(set.next_name(name), "v0");
    EXPECT_STREQ(set.next_of(GEO_NAMES_POINTS, name), "A");
    EXPECT_STREQ(set.next_of(GEO_NAMES_VECTORS, name), "r");
    EXPECT_STREQ(set.next_of(GEO_NAMES_X, name), "X0");
    // Offered to the whole set, a name changes only the member whose newest it is; X and Y are
    // never offered.
    set.release_name("A");
    EXPECT_STREQ(set.next_of(GEO_NAMES_VECTORS, name), "s");
    EXPECT_STREQ(set.next_of(GEO_NAMES_POINTS, name), "A");
    set.release_name("X0");
    EXPECT_STREQ(set.next_of(GEO_NAMES_X, name), "X1");
    set.reset();
    EXPECT_STREQ(set.next_of(GEO_NAMES_POINTS, name), "A");
    EXPECT_STREQ(set.next_of(GEO_NAMES_MEASUREMENTS, name), "1");
}

class DocumentNames : public DocumentTest {};

TEST_F(DocumentNames, ADeletedNewestPointGivesItsLetterBack) {
    gpoint* a = Point(0, 0);
    gpoint* b = Point(1, 0);
    EXPECT_STREQ(a->name, "A");
    EXPECT_STREQ(b->name, "B");
    geo_doc_finish_edit(*doc);
    geo_doc_delete_object(b, *doc);
    geo_doc_finish_edit(*doc);
    EXPECT_STREQ(Point(2, 0)->name, "B");
    // Deleting A while B is there keeps the letter A: the next point is C.
    geo_doc_delete_object(a, *doc);
    geo_doc_finish_edit(*doc);
    EXPECT_STREQ(Point(3, 0)->name, "C");
}

TEST_F(DocumentNames, The27thPointIsAAAndThe677thAAA) {
    char name[GEO_GENERATED_NAME_SIZE];
    for (int i = 0; i < 26; ++i) doc->names->next_of(GEO_NAMES_POINTS, name);
    EXPECT_STREQ(Point(0, 0)->name, "AA");
    for (int i = 27; i < 676; ++i) doc->names->next_of(GEO_NAMES_POINTS, name);
    EXPECT_STREQ(Point(1, 0)->name, "AAA");
}

}  // namespace
