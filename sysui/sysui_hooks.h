// What the system interface gives the layers below it: the busy indicator's pictures to the
// break poll of the base layer (sysui/base/busy.h), and the message tables to the number
// formatter, whose "No Solution" and other texts follow the current language
// (eval/format_number.h). The application manager installs them at start-up.
#pragma once

// Installs the busy indicator's draw hook and the formatter's message lookup.
void sysui_install_hooks();
