// A sample for the hook-list check's own test: a lower module's hooks.
#pragma once

struct LowHooks {
    int (*first)();
    void (*second)(int value);
};
// Listed as installed and installed: not reported.
void low_set_hooks(const LowHooks* hooks);

using LowFn = int (*)();
// Listed as installed, but nothing installs it.
void low_set_fn(LowFn fn);
// Not listed at all.
void low_set_unlisted(LowFn fn);
// Listed as set elsewhere, but installed at start-up.
void low_set_elsewhere(LowFn fn);
