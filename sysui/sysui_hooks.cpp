// The system interface's hooks in the base layer and the number formatter.
#include "sysui/sysui_hooks.h"

#include <span>

#include "eval/format_number.h"
#include "eval/format_text.h"
#include "sysui/busy_indicator.h"
#include "sysui/messages.h"

namespace {

// The number formatter's message texts come from the message tables above it.
bool formatter_message(int32_t n, std::span<char> out) {
    MessageText message;
    if (msg_get_text(n, &message) == nullptr) return false;
    fmt_copy_text(out,
                  fmt_text_view(reinterpret_cast<const char*>(message.text), sizeof message.text));
    return true;
}

}  // namespace

void sysui_install_hooks() {
    busy_indicator_install();
    fmt_set_message_lookup(formatter_message);
}
