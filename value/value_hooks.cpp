// The element read adjustment the value layer installs in main memory.
#include "value/value_hooks.h"

#include "base/system_state.h"
#include "storage/item_elements.h"
#include "value/value.h"
#include "value/value_convert.h"

namespace {

// A list or matrix element as read: simplified with mixed fractions while simplification is
// automatic, else as stored.
void element_read_adjust(CalcValue& v) {
    if (system_state.manual_simplify != 0 || value_is_plain_real(v)) return;
    value_root_pi_to_decimal(v, v);  // the fraction normalisation, op 69
    value_to_mixed(v, v);
}

}  // namespace

void value_install_hooks() {
    item_set_element_read_adjust(element_read_adjust);
}
