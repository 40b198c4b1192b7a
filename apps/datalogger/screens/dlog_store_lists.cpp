// Sampled data and entered values as lists.
#include "apps/datalogger/screens/dlog_store_lists.h"

#include <cstring>

#include "apps/datalogger/model/dlog_raw.h"
#include "apps/datalogger/model/dlog_store.h"
#include "apps/datalogger/screens/dlog_boxes.h"
#include "apps/datalogger/screens/dlog_inputs.h"
#include "apps/datalogger/screens/dlog_ui.h"
#include "base/busy.h"
#include "storage/list_items.h"
#include "sysui/busy_indicator.h"
#include "sysui/error_box.h"
#include "sysui/popup.h"
#include "value/value.h"

namespace {

constexpr int kFile = ITEM_LIST_CODE_CURRENT_FILE;
constexpr uint8_t kInputName[] = "Input";

CalcValue value_of(const BcdNumber& n) {
    CalcValue v{};
    std::memcpy(v.bytes, n.bytes, sizeof n.bytes);
    return v;
}

// The box of a failure: Break, Syntax ERROR for an unreadable header, else Memory ERROR.
int refuse(int code) {
    const int box = code == DLOG_STORE_BREAK       ? CALC_ERR_BREAK
                    : code == DLOG_STORE_NO_HEADER ? CALC_ERR_SYNTAX
                                                   : CALC_ERR_MEMORY;
    (void)err_raise(box);
    return code;
}

// A failure once the lists were made anew: the half-written lists go.
int fail(int code, int input_list, const int32_t* lists, int last_slot) {
    dlog_lists_discard(input_list, lists, last_slot);
    return refuse(code);
}

}  // namespace

void dlog_lists_discard(int input_list, const int32_t* slot_lists, int last_slot) {
    (void)item_list_delete(kFile, input_list);
    for (int i = 0; i <= last_slot && i < DLOG_GRAPHS; ++i)
        (void)item_list_delete(kFile, slot_lists[i]);
}

int dlog_store_lists(int kind, int32_t first, const DlogSetupRecord& setup,
                     const DlogAnalysisState& view, int32_t end, int flag) {
    int32_t input_list = 1;
    int32_t lists[DLOG_GRAPHS] = {2, 3, 4};
    if (dlog_store_channel_lists(input_list, lists[0], lists[1], lists[2], kind, setup, flag) !=
        DLOG_ACCEPTED)
        return 0;
    const int slots = view.last_live_graph + 1;
    const int last = view.last_live_graph;
    const auto count = static_cast<uint16_t>(end > first ? end - first : 0);
    const int g =
        view.current_graph >= 0 && view.current_graph < DLOG_GRAPHS ? view.current_graph : 0;
    const uint8_t* values = nullptr;
    // Until the lists are made anew nothing has changed: a failure leaves the old lists as they
    // are, and they go only when all the new ones fit in their place.
    DlogSampleHeader headers[DLOG_GRAPHS]{};
    int numbers[1 + DLOG_GRAPHS] = {input_list};
    uint16_t counts[1 + DLOG_GRAPHS] = {count};
    int made = 1;
    for (int s = 0; s < slots && s < DLOG_GRAPHS; ++s, ++made) {
        if (dlog_sample_header_read(headers[s], setup.graph_source[s]) == 0)
            return refuse(DLOG_STORE_NO_HEADER);
        numbers[made] = lists[s];
        counts[made] = count;
    }
    if (item_lists_recreate(kFile, numbers, counts, made) != 0) return refuse(DLOG_STORE_WRITE);
    // The lists have their size now and their elements are overwritten in place, so the items
    // stay where they are while the loop reads them.
    if (dlog_sample_numbers(&values, setup.graph_source[g], 0) == 0)
        return fail(DLOG_STORE_NO_HEADER, input_list, lists, last);
    const uint8_t* data[DLOG_GRAPHS] = {};
    for (int s = 0; s < slots && s < DLOG_GRAPHS; ++s) {
        if (dlog_sample_data(setup.graph_source[s], &data[s]) == 0)
            return fail(DLOG_STORE_NO_HEADER, input_list, lists, last);
    }
    (void)busy_arm_break();
    for (uint32_t f = 1; f <= count; ++f) {
        if (busy_tick_check_break() != 0) return fail(DLOG_STORE_BREAK, input_list, lists, last);
        const uint32_t i = static_cast<uint32_t>(first) + f - 1;
        BcdNumber entered{};
        std::memcpy(entered.bytes, values + 12 * size_t{i}, sizeof entered.bytes);
        if (item_list_write_element(kFile, input_list, f, value_of(entered)) != 0)
            return fail(DLOG_STORE_WRITE, input_list, lists, last);
        for (int s = 0; s < slots && s < DLOG_GRAPHS; ++s) {
            BcdNumber v{};
            (void)dlog_raw_to_value_checked(dlog_raw_sample(data[s], i), headers[s], v);
            if (item_list_write_element(kFile, lists[s], f, value_of(v)) != 0)
                return fail(DLOG_STORE_WRITE, input_list, lists, last);
        }
    }
    (void)item_list_subname_set(kFile, input_list, kInputName);
    for (int s = 0; s < slots && s < DLOG_GRAPHS; ++s) {
        uint8_t name[sizeof headers[s].sensor_name] = {};
        std::memcpy(name, headers[s].sensor_name, sizeof name - 1);
        (void)item_list_subname_set(kFile, lists[s], name);
    }
    if (dlog_popup(33, 129)) {
        dlog_text_at(7, 4, "Complete!");
        (void)dlog_wait_any_key();
        dlog_popup_close();
    }
    return 0;
}
