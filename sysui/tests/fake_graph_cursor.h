// A stand-in for the graph engine's cursor in the popup tests: a plain GraphCursorState that
// the popups' hooks read and write. Tests install it, set the state, and check what a popup
// left; reset_calculator_state puts the real graph cursor back.
#pragma once

#include "sysui/popup.h"

inline GraphCursorState fake_graph_cursor{};

inline void install_fake_graph_cursor(const GraphCursorState& state) {
    fake_graph_cursor = state;
    static const PopupGraphCursorHooks hooks = {
        [](GraphCursorState* out) { *out = fake_graph_cursor; },
        [](const GraphCursorState* in) { fake_graph_cursor = *in; },
    };
    popup_set_graph_cursor_hooks(&hooks);
}
