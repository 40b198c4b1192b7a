// The value layer's hook into main memory. Nothing goes upward: the display text of a value is
// the evaluator's (eval/value_text.h), and the polynomial root finder's trace takes its number
// text with the call; the normal distribution behind P(, Q(, R( is the value layer's own
// (value/dist/dist_normal_direct.h), the kept statistics results main memory's
// (storage/stat_results.h). Downward: value_install_hooks gives main memory the value operation
// it applies when a list or matrix element is read; an alpha variable is read by the value layer
// itself (value/alpha_read.h). The application manager calls every installer
// (appmgr/layer_hooks.h), the tests' main does the same. Calculator thread only.
#pragma once

// ---- Into main memory -----------------------------------------------------------------------

// Installs the read adjustment of list and matrix elements (item_set_element_read_adjust). The
// alpha variables' reader is the value layer's own (item_alpha_get, value/alpha_read.h).
void value_install_hooks();
