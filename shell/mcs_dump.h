// The hexadecimal text dump of main-memory items that the Python application's export writes
// (the developer menu's "Export Python items"): one text file per item, named after it, in the
// folder "outMCS" of FLASH_Folder. Not here: finding the items (the Python application's
// pyapp_export_mcs_scripts walks "@PYTHON" and hands each item over).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

// The dump's text: the header line of the sixteen column offsets, then one line a run of up to
// 16 bytes: " 0x%02x" per byte (" ----" for each place after the last byte), a tab, a tab and
// the bytes as characters (a blank below 32 and from 127 up). Lines end with "\n".
std::string shell_mcs_dump_text(const uint8_t* bytes, uint32_t count);
// Writes the dump of one item into folder, which lies in the folder root and is made when
// missing, through the checked opener (platform/file_write.h): a file of that name is replaced,
// a link at the name or on the way below root is refused and its target left alone. An item
// name that is empty or could name anything but a file directly inside folder (a separator,
// "." or "..", a control character) is skipped, and so is a file that cannot be written. Any
// thread.
void shell_mcs_dump_into(const std::filesystem::path& root, const std::filesystem::path& folder,
                         const char* name, const uint8_t* bytes, uint32_t count);
// shell_mcs_dump_into the folder "outMCS" of FLASH_Folder (the root), made when missing. The writer
// pyapp_export_mcs_scripts takes.
void shell_mcs_dump(const char* name, const uint8_t* bytes, uint32_t count);
