// Test helpers shared by the value and list-statistics tests: values from text and element
// access, and equality of two numbers.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "number/number_forms.h"
#include "number/number_utils.h"
#include "value/value.h"

namespace valuetest {

inline CalcValue num(std::string_view text) {
    BcdWorkNumber w;
    number_from_text(text, w);
    BcdNumber n;
    number_from_work(w, n);
    CalcValue v{};
    std::memcpy(v.bytes, n.bytes, 12);
    return v;
}

inline CalcValue cplx(const char* re, const char* im) {
    CalcValue v{};
    value_join_complex(value_real_part(num(re)), value_real_part(num(im)), v);
    return v;
}

inline CalcValue err(uint16_t code) {
    CalcValue v{};
    value_set_error(v, code);
    return v;
}

// Element i of a list as a value (complex when its real part carries the mark).
inline CalcValue element(const CalcValue& l, size_t i) {
    const ValueRef ref = value_ref(l);
    const uint8_t* data = mcs_handle_data(ref.handle);
    CalcValue e{};
    std::memcpy(e.bytes, data + i * 12, 12);
    if ((ref.mark & 0x80) != 0 && (e.bytes[0] & 0x80) != 0) {
        std::memcpy(e.bytes + 12, data + (ref.count + i) * 12, 12);
    }
    return e;
}

// Equal as numbers: the same kind (real or complex) and equal parts.
inline ::testing::AssertionResult same_number(const CalcValue& actual, const CalcValue& expected) {
    if (value_kind(actual) != VALUE_KIND_NUMBER) {
        return ::testing::AssertionFailure() << "not a number: kind " << value_kind(actual)
                                             << " error " << int(value_error_code(actual));
    }
    const bool complex = (actual.bytes[0] & 0x80) != 0;
    if (complex != ((expected.bytes[0] & 0x80) != 0)) {
        return ::testing::AssertionFailure() << "complex flag " << complex;
    }
    CplxPair a;
    CplxPair e;
    value_split_complex(actual, a);
    value_split_complex(expected, e);
    if (number_compare_stored(a.re, e.re) != CMP_EQUAL ||
        number_compare_stored(a.im, e.im) != CMP_EQUAL) {
        return ::testing::AssertionFailure() << "parts differ";
    }
    return ::testing::AssertionSuccess();
}

}  // namespace valuetest
