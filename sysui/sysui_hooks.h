// What the system interface gives the layers below it: the busy indicator's pictures to the
// break poll of the base layer (base/busy.h), the message tables to the number
// formatter, whose "No Solution" and other texts follow the current language
// (eval/format_number.h), and to the storage layer the display mode of a picture loaded onto the
// screen
// (storage/files/picture_file.h) and the error box of main memory's typed items
// (storage/storage_hooks.h). The application manager installs them at start-up.
#pragma once

// Installs the busy indicator's draw hook, the formatter's message lookup, the picture display
// mode and the items' error box.
void sysui_install_hooks();
