// What the system interface gives the layers below it: the busy indicator's pictures to the
// break poll of the base layer (base/busy.h), the message tables to the number formatter, whose
// "No Solution" and other texts follow the current language (eval/format_number.h), and to the
// storage layer the error box of main memory's typed items and the SHIFT menus built again when
// the graph work records go (storage/storage_hooks.h). The application manager installs them at
// start-up.
#pragma once

// Installs the busy indicator's draw hook, the formatter's message lookup and the typed items'
// error box and menu rebuild; the function-key bar draws its labels from the generated pictures.
void sysui_install_hooks();
