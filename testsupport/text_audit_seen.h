// Whether a text was drawn while the text audit of sysui/text.h ran (text_audit_start ...
// text_audit_stop): the error boxes and messages a key script brought up, read back by the
// screen tests. Header-only; read while the calculator waits for a key.
#pragma once

#include <cstdint>
#include <string>

#include "sysui/text.h"

// True when a text drawn since text_audit_start holds `text`.
inline bool text_audit_seen(const char* text) {
    for (int32_t i = 0; i < text_audit_count(); ++i) {
        const auto* drawn = reinterpret_cast<const char*>(text_audit_note(i)->text);
        if (std::string(drawn).find(text) != std::string::npos) return true;
    }
    return false;
}
