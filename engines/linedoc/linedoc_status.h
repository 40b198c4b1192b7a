// The line documents' and calculation screens' pictures in the status bar: the Base-N icon that
// names the base in use (binary, octal, decimal, hexadecimal) and the indicator word that goes
// with it, and the notebook's memo icons. The pictures are drawn here once, from the mini font.
// Calculator thread only.
#pragma once

#include <cstdint>

constexpr int32_t LINEDOC_STATUS_ICON_WIDTH = 36;
constexpr int32_t LINEDOC_STATUS_ICON_HEIGHT = 22;
// The status flag words: with the Base-N icon, and with the settings' indicators instead.
constexpr uint32_t LINEDOC_STATUS_WORD_ICON = 771;
constexpr uint32_t LINEDOC_STATUS_WORD_SETTINGS = 895;
// The status flag word of the notebook.
constexpr uint32_t LINEDOC_STATUS_WORD_NOTEBOOK = 891;

// Clears the status picture and shows the icon of the Base-N mode (SystemState base_n_mode 1, 7,
// 9 or 15: the base minus one). 1 when an icon is shown, 0 when the mode has none.
int linedoc_status_base_icon();
// The icon, then the flag word by it, and the status bar marked for redraw.
void linedoc_status_update();
// Clears the status picture and shows the memo icon of memo colour 2, 3, 5 or 6 (nothing for
// any other value). 1 when an icon is shown.
int linedoc_status_memo_icon(uint8_t colour);
// The memo icon of memo colour `colour` (36 x 22, as the base-n pictures); null for a colour
// without one.
const uint8_t* linedoc_status_memo_picture(uint8_t colour);
// The picture of base-n mode value `mode` (36 x 22, 4-bit codes, 15 transparent); null for a
// mode without one.
const uint8_t* linedoc_status_base_picture(uint8_t mode);
