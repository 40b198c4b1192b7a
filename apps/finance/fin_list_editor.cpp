// The installed list editor (see fin_list_editor.h).
#include "apps/finance/fin_list_editor.h"

#include "base/display.h"
#include "sysui/status_bar.h"

namespace {

FinListEditor installed = nullptr;

constexpr int kStatusFlagsRead = 2;  // status_flags_op: answer the word

}  // namespace

void fin_set_list_editor(FinListEditor editor) {
    installed = editor;
}

int32_t fin_list_editor_open() {
    if (installed == nullptr) return 0;
    // The editor shows indicators of its own; the screen's come back after it.
    const uint32_t indicators = status_flags_op(0, nullptr, nullptr, kStatusFlagsRead);
    const int32_t answer = installed();
    status_set_indicators(indicators);
    return answer;
}
