// The Cash Flow screen's list editor (see fin_list_editor.h).
#include "apps/finance/fin_list_editor.h"

#include "engines/statlist/stat_list_editor.h"
#include "sysui/status_bar.h"

namespace {

constexpr int kStatusFlagsRead = 2;  // status_flags_op: answer the word

}  // namespace

int32_t fin_list_editor_open() {
    // The editor shows indicators of its own; the screen's come back after it.
    const uint32_t indicators = status_flags_op(0, nullptr, nullptr, kStatusFlagsRead);
    const int32_t answer = stat_list_editor_hosted();
    status_set_indicators(indicators);
    return answer;
}
