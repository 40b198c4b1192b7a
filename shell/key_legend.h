// The PC keys of the calculator's face keys, in words: the tooltip over a face key, the
// "Keyboard" page of the window's menu and the keyboard part of --help. Everything is read from
// the PC key tables (pc_keys.h), so the words always say what the keyboard does. In the shell
// language (ShellLanguage, shell_texts.h; a value outside the seven counts as English).
// Pure functions; any thread.
#pragma once

#include <cstdint>
#include <string>

// The face key's name as its face reads ("SHIFT", "x²", "×10ˣ"; UTF-8); empty for a position
// byte (column << 4 | row) that is no face key.
std::string shell_face_key_name(uint8_t position);
// The PC keys that press the face key, joined with " or " ("Delete or Backspace"); empty when
// none does.
std::string shell_face_key_pc_keys(uint8_t position, int32_t language);
// The tooltip over a face key: its name, the PC keys that press it (or that there are none),
// and the PC letter of the key's ALPHA letter. Empty for no face key.
std::string shell_face_key_tooltip(uint8_t position, int32_t language);
// The whole keyboard: one line per face key that a PC key presses, then how letters, other
// characters and the window's menu work. Lines end with '\n'.
std::string shell_keyboard_page(int32_t language);
