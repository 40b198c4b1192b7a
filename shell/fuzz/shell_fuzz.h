// The shell's readers of outside bytes, each driven by one input: the settings files of the
// BackupUserData folder ("SysRAM.mem" and "ApplicationData.ini", read and applied to the
// calculator as at start), the command line, and picture files dropped on the window. The
// libFuzzer targets beside this file call one each; the random-input test of the test build
// calls all of them with the seed corpus and its mutations. A crash, a sanitizer report or a
// hang is a finding.
#pragma once

#include <cstddef>
#include <cstdint>

// The bytes as both settings files of a temporary folder: every key read, the record applied to
// the calculator side and taken back.
void fuzz_settings_files(const uint8_t* data, size_t size);
// The bytes split at every byte 0 into the arguments of the command line; the options applied
// to the shared words as the view does.
void fuzz_command_line(const uint8_t* data, size_t size);
// A picture file (shaped as storage_fuzz.h does) dropped on the window: read into a viewer
// picture.
void fuzz_dropped_picture(const uint8_t* data, size_t size);
