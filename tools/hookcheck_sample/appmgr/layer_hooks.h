// A sample for the hook-list check's own test: the list of hooks.
//
// [installed by app_install_hooks]
//  - low_set_hooks: installed.
//  - low_set_fn: never installed.
//  - low_raw_hook: installed.
//  - low_handler_install: installed.
//  - low_set_gone: no such hook.
//
// [set elsewhere]
//  - low_set_elsewhere: installed all the same.
#pragma once

void app_install_hooks();
