// The physical constants' data and items: the built-in table, the category items made on the
// first change with every other value built in, their versions, the drawer item "User" and its
// entries, and the value texts of the user's values.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "apps/periodic/model/elem_constants.h"
#include "number/number_utils.h"
#include "storage/app_folders.h"
#include "storage/mcs_folders.h"
#include "storage/mcs_items.h"

namespace {

// An absent item counts as size 0, so the tests can check for "no item" and for an exact size with
// one call.
uint32_t item_size(const char* name) {
    uint32_t size = 0;
    return mcs_find_in_folder(FOLDER_ELEMORA, name, size) == MCS_OK ? size : 0;
}

bool same(const BcdNumber& a, const BcdNumber& b) {
    // Compares the stored bytes, not the numeric value, so both sides must have the same encoding.
    return std::memcmp(a.bytes, b.bytes, sizeof a.bytes) == 0;
}

BcdNumber num(const char* text) {
    return number_stored_from_text(text);
}

TEST(ElemConstants, TableAndCategories) {
    // The counts add up to the 39 constants that the checks below expect.
    const int counts[] = {10, 7, 12, 7, 3};
    const char* items[] = {"Univers", "Electro", "Atomic", "Physico", "Adopted"};
    int total = 0;
    for (int c = 1; c <= 5; ++c) {
        const ConstantCategory* category = elem_constant_category(c);
        ASSERT_NE(category, nullptr);
        EXPECT_EQ(category->count, counts[c - 1]);
        EXPECT_STREQ(category->item_name, items[c - 1]);
        for (int i = 1; i <= category->count; ++i) {
            const ConstantRecord* r = elem_constant_builtin(c, i);
            ASSERT_NE(r, nullptr);
            EXPECT_FALSE(number_is_error(num(r->value))) << c << "." << i << " " << r->value;
            // Each constant owns three consecutive messages, numbered through all categories
            // without a gap: the first one of category 2 comes after ten others and starts at 412
            // + 30 = 442.
            EXPECT_EQ(r->message1, 412 + 3 * total) << c << "." << i;
            ++total;
        }
        EXPECT_EQ(elem_constant_builtin(c, category->count + 1), nullptr);
    }
    EXPECT_EQ(total, 39);
    // Index 5 is the entry after the five categories, which lets a loop over the table stop
    // without knowing their number.
    EXPECT_EQ(elem_constant_categories()[5].id, 0) << "the table ends with id 0";
    EXPECT_EQ(elem_constant_category(0), nullptr);
    EXPECT_EQ(elem_constant_category(6), nullptr);
    // Every value text as given, in list order.
    const char* values[39] = {
        "299792458",       "12.566370614e-7",  "8.854187817e-12",  "376.730313461",
        "6.67408e-11",     "6.626070040e-34",  "1.054571800e-34",  "2.176470e-8",
        "1.616229e-35",    "5.39116e-44",      "1.6021766208e-19", "2.067833831e-15",
        "7.7480917310e-5", "483597.8525e9",    "25812.8074555",    "927.4009994e-26",
        "5.050783699e-27", "7.2973525664e-3",  "10973731.568508",  "0.52917721067e-10",
        "9.10938356e-31",  "-928.4764620e-26", "1.883531594e-28",  "-4.49044826e-26",
        "3.16747e-27",     "1.672621898e-27",  "1.4106067873e-26", "1.674927471e-27",
        "-0.96623650e-26", "6.022140857e23",   "1.660539040e-27",  "96485.33289",
        "8.3144598",       "1.38064852e-23",   "22.710947e-3",     "5.670367e-8",
        "483597.9",        "25812.807",        "9.80665"};
    // The index runs on across the categories: the first constant of category 3 is values[17],
    // after 10 and 7 others.
    int g = 0;
    for (int c = 1; c <= 5; ++c) {
        for (int i = 1; i <= elem_constant_category(c)->count; ++i, ++g) {
            EXPECT_STREQ(elem_constant_builtin(c, i)->value, values[g]) << c << "." << i;
        }
    }
    // Units without blanks, "to the minus one" as its one raised character 0xE5CA; other
    // powers as the raised minus 0xE5CB and a raised digit.
    EXPECT_STREQ(elem_constant_builtin(1, 1)->unit, "ms\xE5\xCA");
    EXPECT_STREQ(elem_constant_builtin(1, 5)->unit, "m\xE5\xC3kg\xE5\xCAs\xE5\xCB\xE5\xC2");
    EXPECT_STREQ(elem_constant_builtin(4, 4)->unit, "Jmol\xE5\xCAK\xE5\xCA");
    EXPECT_STREQ(elem_constant_builtin(4, 7)->unit, "Wm\xE5\xCB\xE5\xC2K\xE5\xCB\xE5\xC4");
}

TEST(ElemConstants, FirstChangeMakesTheWholeCategoryItem) {
    // The storage has to start without the item, as the test is about what the first write
    // creates.
    EXPECT_EQ(item_size("Atomic"), 0u);
    BcdNumber value = num("9.1e-31");
    ASSERT_EQ(elem_category_item(ELEM_CONST_WRITE, 3, 4, value), 1);
    // Eight bytes of version text and twelve values of 12 bytes each: 8 + 144 = 152. For the ten
    // constants of "Univers" the same sum gives 128.
    EXPECT_EQ(item_size("Atomic"), 152u);
    for (int i = 1; i <= 12; ++i) {
        BcdNumber stored{};
        ASSERT_EQ(elem_category_item(ELEM_CONST_READ, 3, i, stored), 1) << i;
        // One write stores all twelve values, so the untouched ones must read back as stored
        // built-in values, not as missing.
        const BcdNumber expected = i == 4 ? value : num(elem_constant_builtin(3, i)->value);
        EXPECT_TRUE(same(stored, expected)) << i;
    }
    value = num("6");
    ASSERT_EQ(elem_category_item(ELEM_CONST_WRITE, 1, 1, value), 1);
    EXPECT_EQ(item_size("Univers"), 128u);
    BcdNumber unused{};
    // The item exists by now, so the refusal comes from the constant's number: category 1 ends at
    // 10.
    EXPECT_EQ(elem_category_item(ELEM_CONST_READ, 1, 11, unused), 0) << "past the category";
    EXPECT_EQ(elem_category_item(ELEM_CONST_WRITE, 6, 1, value), 0);
    EXPECT_EQ(elem_category_item(ELEM_CONST_READ, 0, 1, unused), 0);
    // Deleting concerns the whole category, so the constant's number is 0 and the value is a mere
    // placeholder.
    ASSERT_EQ(elem_category_item(ELEM_CONST_DELETE, 3, 0, unused), 1);
    EXPECT_EQ(item_size("Atomic"), 0u);
}

// A stored value of a category that is no number (an error value, one beyond the range, bytes
// that are none) reads as not changed: the constant shows its built-in value; the other stored
// values stay.
TEST(ElemConstants, DamagedValuesReadAsTheBuiltInOnes) {
    BcdNumber errorv{};
    errorv.bytes[0] = 0xF0;
    errorv.bytes[1] = 3;
    BcdNumber garbage{};
    std::memset(garbage.bytes, 0xFF, sizeof garbage.bytes);
    const BcdNumber damaged[] = {errorv, num("1E99"), garbage};
    for (const BcdNumber& bad : damaged) {
        // The neighbouring constant gets a good value first, to show that a bad one next to it
        // does not cost the user the rest of the item.
        BcdNumber mine = num("3E8");
        ASSERT_EQ(elem_category_item(ELEM_CONST_WRITE, 1, 1, mine), 1);
        BcdNumber written = bad;
        // Writing accepts the bad value and answers 1; the check happens on reading, which answers
        // 0 as for a value never stored.
        ASSERT_EQ(elem_category_item(ELEM_CONST_WRITE, 1, 2, written), 1);
        BcdNumber stored{};
        EXPECT_EQ(elem_category_item(ELEM_CONST_READ, 1, 2, stored), 0);
        ConstantRecord page[ELEM_PAGE_SIZE] = {};
        ASSERT_EQ(elem_constant_page(1, 1, page, 1), 10);
        // The page starts at constant 1, so index 1 is the damaged constant 2.
        EXPECT_STREQ(page[1].value, elem_constant_builtin(1, 2)->value);
        ASSERT_EQ(elem_category_item(ELEM_CONST_READ, 1, 1, stored), 1);
        EXPECT_TRUE(same(stored, mine));
    }
}

TEST(ElemConstants, ResetOfOneConstant) {
    // The reset takes the constant's number first and the category second, the reverse of
    // elem_category_item: this is constant 2 of category 1.
    EXPECT_EQ(elem_constant_reset(2, 1), 0);  // nothing stored: nothing made
    EXPECT_EQ(item_size("Univers"), 0u);
    BcdNumber value = num("1");
    ASSERT_EQ(elem_category_item(ELEM_CONST_WRITE, 1, 2, value), 1);
    EXPECT_EQ(elem_constant_reset(2, 1), 1);
    BcdNumber stored{};
    // The read still answers 1, because the reset writes the built-in value into the item and does
    // not remove it.
    ASSERT_EQ(elem_category_item(ELEM_CONST_READ, 1, 2, stored), 1);
    EXPECT_TRUE(same(stored, num("12.566370614e-7")));
}

TEST(ElemConstants, ItemsOfAnotherVersionOrTooShortAreDiscarded) {
    (void)mcs_folder_create(FOLDER_ELEMORA, nullptr);
    // This item has the full 128 bytes of its category, so the version text alone must be the
    // reason for discarding it.
    uint8_t other[128] = {'V', 'e', 'r', '1', '.', '0', ' ', 0};
    ASSERT_EQ(mcs_create_in_folder(FOLDER_ELEMORA, "Univers", sizeof other, other), MCS_OK);
    ConstantRecord page[ELEM_PAGE_SIZE] = {};
    EXPECT_EQ(elem_constant_page(1, 1, page, 1), 10);
    EXPECT_STREQ(page[0].value, "299792458") << "the built-in value shows";
    EXPECT_EQ(item_size("Univers"), 0u) << "deleted on first use";
    // Here the version is the current one and the length is wrong: 12 bytes where twelve constants
    // need 152.
    const uint8_t short_item[12] = {'V', 'e', 'r', '1', '.', '1', ' ', 0};
    ASSERT_EQ(mcs_create_in_folder(FOLDER_ELEMORA, "Atomic", sizeof short_item, short_item),
              MCS_OK);
    BcdNumber unused{};
    EXPECT_EQ(elem_category_item(ELEM_CONST_READ, 3, 12, unused), 0);
    EXPECT_EQ(item_size("Atomic"), 0u);
    // "User" whose count promises more entries than it holds.
    const uint8_t user[12] = {'V', 'e', 'r', '1', '.', '1', ' ', 0, 0x00, 0x09};
    // The count says 9 entries, which at 4 bytes each would need 8 + 2 + 36 = 46 bytes, but only 2
    // bytes follow the count.
    ASSERT_EQ(mcs_create_in_folder(FOLDER_ELEMORA, "User", sizeof user, user), MCS_OK);
    EXPECT_EQ(elem_constant_page(ELEM_DRAWER, 1, page, 1), 0);
    EXPECT_EQ(item_size("User"), 0u);
}

TEST(ElemConstants, DrawerEntriesInTheirOrder) {
    // For a write, entry carries the category and number the constant in it, here constant 5 of
    // category 3.
    int entry = 3, number = 5, count = 0;
    ASSERT_EQ(elem_user_list(ELEM_CONST_WRITE, entry, number, count), 1);
    EXPECT_EQ(count, 1);
    entry = 1, number = 1;
    ASSERT_EQ(elem_user_list(ELEM_CONST_WRITE, entry, number, count), 1);
    entry = 5, number = 3;
    ASSERT_EQ(elem_user_list(ELEM_CONST_WRITE, entry, number, count), 1);
    EXPECT_EQ(count, 3);
    // The stored bytes: version, count 3 and the entries, all big-endian.
    uint32_t size = 0;
    // The find makes "User" the current item, which the read below depends on, so no other storage
    // call may come between them.
    ASSERT_EQ(mcs_find_in_folder(FOLDER_ELEMORA, "User", size), MCS_OK);
    uint8_t bytes[22] = {};
    ASSERT_EQ(mcs_read_current(1, sizeof bytes, bytes), MCS_OK);
    // Eight bytes of version, two of count and three entries of 4 bytes make 22. An entry is the
    // category and then the number, kept in the order of adding, not sorted.
    const uint8_t expected[22] = {'V', 'e', 'r', '1', '.', '1', ' ', 0, 0, 3, 0,
                                  3,   0,   5,   0,   1,   0,   1,   0, 5, 0, 3};
    EXPECT_EQ(std::memcmp(bytes, expected, sizeof bytes), 0);
    // The drawer shows the constants it points at, with their current values.
    BcdNumber six = num("6");
    // Changed after the constant went into the drawer: the new value must show, as the drawer
    // stores references and no values.
    ASSERT_EQ(elem_category_item(ELEM_CONST_WRITE, 1, 1, six), 1);
    ConstantRecord page[ELEM_PAGE_SIZE] = {};
    ASSERT_EQ(elem_constant_page(ELEM_DRAWER, 1, page, 1), 3);
    EXPECT_EQ(page[0].message1, elem_constant_builtin(3, 5)->message1);
    EXPECT_STREQ(page[1].value, "6");
    EXPECT_STREQ(page[2].value, "9.80665");
    // Removing the middle one keeps the order of the others.
    entry = 2;
    // For a removal, entry is the position in the drawer instead of a category: position 2 holds
    // constant 1 of category 1.
    ASSERT_EQ(elem_user_list(ELEM_CONST_REMOVE, entry, number, count), 1);
    EXPECT_EQ(count, 2);
    ASSERT_EQ(elem_constant_page(ELEM_DRAWER, 1, page, 1), 2);
    EXPECT_EQ(page[1].message1, elem_constant_builtin(5, 3)->message1);
    entry = 1;
    ASSERT_EQ(elem_user_list(ELEM_CONST_REMOVE, entry, number, count), 1);
    // The remaining entry has moved up, so it is at position 1 again.
    entry = 1;
    ASSERT_EQ(elem_user_list(ELEM_CONST_REMOVE, entry, number, count), 1);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(item_size("User"), 0u) << "removing the only entry deletes the item";
}

TEST(ElemConstants, ValueTextsOfStoredNumbers) {
    // The cases cover a plain integer, a mantissa brought to one digit before the point
    // (-928.4764620e-26 becomes -9.28476462e-24, without its trailing zero), a positive exponent
    // written with its plus sign, and a fraction that needs no exponent.
    struct Case {
        const char* value;
        const char* text;
    } cases[] = {{"6", "6"},
                 {"-928.4764620e-26", "-9.28476462e-24"},
                 {"6.022140857e23", "6.022140857e+23"},
                 {"0.5", "0.5"}};
    for (const Case& c : cases) {
        char out[24] = {};
        elem_constant_value_text(num(c.value), out, true);
        EXPECT_STREQ(out, c.text) << c.value;
        // The text reads back as the same number.
        EXPECT_TRUE(same(num(out), num(c.value))) << c.value;
    }
}

}  // namespace
