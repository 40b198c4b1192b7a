// Random runs of list and matrix writes, inserts, removals and row and column changes against a
// plain model, with free room sometimes squeezed so that writes are refused. After every step
// main memory passes its consistency check, every item equals its model byte for byte, and a
// refused step has changed nothing.
#include <gtest/gtest.h>

#include <array>
#include <random>

#include "storage/list_items.h"
#include "storage/matrix_items.h"
#include "storage/tests/item_test_support.h"

using namespace item_test;

namespace {

using Element = std::array<uint8_t, 24>;  // real part, then imaginary part (zero when real)

// A list or matrix as the model keeps it.
struct Model {
    bool exists = false;
    // When this is set, the image gains a second block holding the imaginary part of each element,
    // zero for the real ones.
    bool complex = false;
    uint16_t rows = 0;  // the count of a list
    uint16_t columns = 1;
    // Element (i, j), both counted from 1, sits at (i - 1) * columns + j - 1.
    std::vector<Element> elements;  // row after row
};

// The top bit of the first byte of the real part marks an element as complex.
bool element_complex(const Element& e) {
    return (e[0] & 0x80) != 0;
}

// The item image the model stands for.
Bytes image(const Model& m, bool list) {
    // The header is 16 bytes. Apart from the counts it stays zero, since no step here sets a
    // sub-name.
    Bytes b(16, 0);
    if (list) {
        std::memcpy(b.data() + 8, &m.rows, 2);
    } else {
        std::memcpy(b.data() + 8, &m.rows, 2);
        std::memcpy(b.data() + 10, &m.columns, 2);
    }
    // The real parts come first as one block, and the imaginary parts follow as another. Three
    // elements give 16 + 36 = 52 bytes when real and 88 when complex.
    for (const Element& e : m.elements) b.insert(b.end(), e.begin(), e.begin() + 12);
    if (m.complex) {
        for (const Element& e : m.elements) b.insert(b.end(), e.begin() + 12, e.end());
    }
    return b;
}

// Deleting rows or columns keeps an item complex only while a complex element is left.
bool any_complex(const Model& m) {
    for (const Element& e : m.elements) {
        if (element_complex(e)) return true;
    }
    return false;
}

// Gives the index from 0 of the only complex element, or -1 when there is none or more than one.
// The steps compare it with the index they overwrite or remove, to tell whether the item turns
// real again.
int single_complex(const Model& m) {
    int found = -1;
    for (size_t i = 0; i < m.elements.size(); ++i) {
        if (!element_complex(m.elements[i])) continue;
        if (found >= 0) return -1;
        found = static_cast<int>(i);
    }
    return found;
}

class ItemResizeProperty : public ItemFixture, public ::testing::WithParamInterface<uint32_t> {
  protected:
    // Seeded from the test parameter, so a failing seed can be run again with the same choices.
    std::mt19937 rng{GetParam()};
    Model list;
    Model matrix;

    // Both ends are included: pick(3) gives 0 to 3, and pick(1) is a coin toss.
    uint32_t pick(uint32_t n) { return std::uniform_int_distribution<uint32_t>(0, n)(rng); }

    CalcValue random_value(bool complex_value) {
        CalcValue v{};
        for (uint8_t& b : v.bytes) b = static_cast<uint8_t>(pick(255));
        // Clearing the upper four bits also clears the complex mark, which is set again below when
        // wanted. The other bytes stay random, because the items are only compared byte for byte.
        v.bytes[0] &= 0x0F;  // a plain number, never an error value
        if (complex_value) {
            v.bytes[0] |= 0x80;
        } else {
            std::memset(v.bytes + 12, 0, 12);
        }
        return v;
    }

    // The imaginary part is copied only under the complex mark, so a real element keeps twelve
    // zero bytes there, just as the image of a complex item needs.
    static Element element_of(const CalcValue& v) {
        Element e{};
        std::memcpy(e.data(), v.bytes, 12);
        if ((v.bytes[0] & 0x80) != 0) std::memcpy(e.data() + 12, v.bytes + 12, 12);
        return e;
    }

    // Sometimes only a little free room is left, so that the larger changes are refused.
    void squeeze() {
        (void)mcs_item_delete("@APLWORK", "FILLER");
        // One step in four is squeezed, to between 0 and 160 bytes in multiples of 4. The filler
        // of the step before is gone by now, so the others have full room.
        if (pick(3) == 0) {
            const uint32_t left = 4 * pick(40);
            const uint32_t free = mcs_free_room();
            // Keeps the unsigned subtraction below from wrapping and the filler at 4 bytes or
            // more. With 1000 free and 40 to be left, the filler gets 940 bytes and 20 are allowed
            // for the item's own overhead.
            if (free > left + 24) {
                ASSERT_EQ(
                    mcs_item_write("@APLWORK", "FILLER", 0xD3, (free - left - 20) & ~3u, nullptr),
                    0);
            }
        }
    }

    // Works out the expected list in a copy while making the real call, and takes the copy over
    // only if the call succeeded.
    void list_step() {
        const uint32_t n = list.rows;
        const bool complex_value = pick(4) == 0;
        const CalcValue v = random_value(complex_value);
        const Bytes before = item_bytes("1LIST1");
        uint8_t rc = 0;
        Model next = list;
        // An absent list can only be created. Removing the last element clears the model and a new
        // list has at least one, so n is 1 or more in the first three cases.
        switch (list.exists ? pick(3) : 3) {
            case 0: {  // write or append
                const uint32_t k = pick(n + 1);
                rc = item_list_write_element(1, 1, k, v);
                // Both 0 and n + 1 mean append.
                const bool append = k == 0 || k > n;
                if (append) {
                    next.elements.push_back(element_of(v));
                    next.rows = static_cast<uint16_t>(n + 1);
                    next.complex = list.complex || complex_value;
                } else {
                    // Overwriting the only complex element with a real value must drop the
                    // imaginary block. This is judged on the old list, where that element is still
                    // complex.
                    const bool make_real = list.complex && !complex_value &&
                                           single_complex(list) == static_cast<int>(k - 1);
                    next.elements[k - 1] = element_of(v);
                    next.complex = (list.complex || complex_value) && !make_real;
                }
                break;
            }
            case 1: {  // insert
                const uint32_t k = pick(n + 1);
                rc = item_list_write_value(&v, 1, 1, k);
                // Position k pushes element k and those after it up. With n = 3, k = 2 inserts at
                // index 1, while 0 and 4 both insert at index 3.
                const uint32_t at = k == 0 || k > n ? n : k - 1;
                next.elements.insert(next.elements.begin() + at, element_of(v));
                next.rows = static_cast<uint16_t>(n + 1);
                next.complex = list.complex || complex_value;
                break;
            }
            case 2: {  // remove
                const uint32_t k = pick(n);
                rc = item_list_remove_element(1, 1, k);
                // Position 0 removes the last element, so with n = 3 it means index 2.
                const uint32_t at = k == 0 || k > n ? n - 1 : k - 1;
                // Removing the only element deletes the item, so the expected bytes become empty.
                if (n <= 1) {
                    next = Model{};
                } else {
                    if (list.complex && single_complex(list) == static_cast<int>(at)) {
                        next.complex = false;
                    }
                    next.elements.erase(next.elements.begin() + at);
                    next.rows = static_cast<uint16_t>(n - 1);
                }
                break;
            }
            default: {  // a new list of copies
                const auto count = static_cast<uint16_t>(1 + pick(30));
                rc = item_list_create_filled(v, 1, 1, count);
                next = Model{true, complex_value, count, 1, {}};
                next.elements.assign(count, element_of(v));
                break;
            }
        }
        if (rc == ITEM_LIST_OK) {
            list = next;
        } else {
            // Lack of room is the only accepted reason for a refusal, and the item must then still
            // hold its old bytes.
            ASSERT_TRUE(rc == ITEM_LIST_NO_MEMORY || rc == ITEM_LIST_NO_ROOM_REMAKE) << int(rc);
            ASSERT_EQ(item_bytes("1LIST1"), before);
        }
    }

    void matrix_step() {
        const bool complex_value = pick(5) == 0;
        const CalcValue v = random_value(complex_value);
        const Bytes before = item_bytes("MAT_M");
        uint8_t rc = 0;
        Model next = matrix;
        const uint32_t r = matrix.rows;
        const uint32_t c = matrix.columns;
        // The matrix is created by the last case, and no step deletes it, so that case runs only
        // until one creation has succeeded.
        switch (matrix.exists ? pick(4) : 5) {
            case 0: {  // element
                const uint32_t i = 1 + pick(r - 1);
                const uint32_t j = 1 + pick(c - 1);
                // With four columns, element (2, 3) is index 6.
                const size_t index = (i - 1) * c + j - 1;
                rc = item_matrix_write_element(13, i, j, v, ITEM_MATRIX);
                const bool make_real = matrix.complex && !complex_value &&
                                       single_complex(matrix) == static_cast<int>(index);
                next.elements[index] = element_of(v);
                next.complex = (matrix.complex || complex_value) && !make_real;
                break;
            }
            case 1: {  // insert a row
                const uint32_t b = pick(r + 1);
                rc = item_matrix_insert_row(13, b, ITEM_MATRIX);
                const uint32_t at = b == 0 || b > r ? r : b - 1;
                // The new row is all zero and real, so the complex flag stays as it was.
                next.elements.insert(next.elements.begin() + at * c, c, Element{});
                next.rows = static_cast<uint16_t>(r + 1);
                break;
            }
            case 2: {  // insert a column
                const uint32_t b = pick(c + 1);
                rc = item_matrix_insert_column(13, b, ITEM_MATRIX);
                const uint32_t at = b == 0 || b > c ? c : b - 1;
                // Goes from the last row to the first so that the places still to be filled do not
                // shift. With 2 rows of 3 and at = 1, it inserts at 4 and then at 1.
                for (uint32_t i = r; i >= 1; --i) {
                    next.elements.insert(next.elements.begin() + (i - 1) * c + at, Element{});
                }
                next.columns = static_cast<uint16_t>(c + 1);
                break;
            }
            case 3: {  // delete a row
                // Leaves the step before any call is made. The matrix thus keeps at least one row,
                // and pick(r - 1) cannot wrap.
                if (r <= 1) return;
                const uint32_t b = pick(r);
                rc = item_matrix_delete_row(13, b, ITEM_MATRIX);
                const uint32_t at = b == 0 ? r - 1 : b - 1;
                next.elements.erase(next.elements.begin() + at * c,
                                    next.elements.begin() + (at + 1) * c);
                next.rows = static_cast<uint16_t>(r - 1);
                // A row can hold several complex elements, so the rest is searched instead of
                // asking for a single one.
                next.complex = any_complex(next);
                break;
            }
            case 4: {  // delete a column
                if (c <= 1) return;
                const uint32_t b = pick(c);
                rc = item_matrix_delete_column(13, b, ITEM_MATRIX);
                const uint32_t at = b == 0 ? c - 1 : b - 1;
                // Last row first again, since each erase shifts all that lies behind it.
                for (uint32_t i = r; i >= 1; --i) {
                    next.elements.erase(next.elements.begin() + (i - 1) * c + at);
                }
                next.columns = static_cast<uint16_t>(c - 1);
                next.complex = any_complex(next);
                break;
            }
            default: {
                const auto rows = static_cast<uint16_t>(1 + pick(6));
                const auto columns = static_cast<uint16_t>(1 + pick(6));
                rc = item_matrix_recreate(13, rows, columns, ITEM_MATRIX);
                next = Model{true, false, rows, columns, {}};
                next.elements.assign(size_t{rows} * columns, Element{});
                break;
            }
        }
        if (rc != ITEM_MATRIX_OK) {
            ASSERT_TRUE(rc == ITEM_MATRIX_OUTSIDE || rc == ITEM_MATRIX_NO_ROOM_LINE ||
                        rc == ITEM_MATRIX_NO_ROOM)
                << int(rc);
            ASSERT_EQ(item_bytes("MAT_M"), before);
            return;
        }
        matrix = next;
    }
};

}  // namespace

TEST_P(ItemResizeProperty, ListsAndMatricesFollowTheirModels) {
    system_state.list_file = 1;
    for (int step = 0; step < 400; ++step) {
        squeeze();
        if (pick(1) == 0) {
            list_step();
        } else {
            matrix_step();
        }
        // A failed ASSERT inside a helper only leaves that helper, so the run has to be stopped
        // here.
        ASSERT_FALSE(HasFatalFailure()) << "step " << step;
        int folder = 0;
        ASSERT_EQ(mcs_check(&folder), 0) << "step " << step << " folder " << folder;
        // Both items are compared after every step, so a change to one that damages the other
        // shows up at once.
        ASSERT_EQ(item_bytes("1LIST1"), list.exists ? image(list, true) : Bytes{})
            << "step " << step;
        ASSERT_EQ(item_bytes("MAT_M"), matrix.exists ? image(matrix, false) : Bytes{})
            << "step " << step;
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, ItemResizeProperty, ::testing::Values(1u, 2u, 3u, 17u, 2024u));
