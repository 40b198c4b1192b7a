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
// Listed as installed and installed, in the forms without "set": a function pointer written out,
// and a setter named as an installer.
extern int (*low_raw_hook)(int value);
void low_handler_install(LowFn fn);
// Neither a hook: a function taking a function pointer, and a pointer inside a table.
extern void low_walk(void (*visit)(int value));
