// The shell's readers of outside bytes, each driven by one input: the settings files of the
// BackupUserData folder ("SysRAM.mem" and "ApplicationData.ini", read and applied to the
// calculator as at start), the command line, picture and Python files dropped on the window,
// the message check's table, the key-log conversion's comparison of two logs, and the
// environment paths the user folder and the single-instance guard are made from. The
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
// The bytes as the message check's "Table.txt" (in a folder that also holds a log, a
// subfolder and a stale play list): every number it names counted and each of its first
// occurrences prepared as the dialog's "Check!" does, in both modes.
void fuzz_message_check(const uint8_t* data, size_t size);
// The bytes as a ".py" file dropped on the window: typed byte by byte, every key of each byte
// fetched; each key must lie on the face.
void fuzz_python_drop(const uint8_t* data, size_t size);
// The bytes up to the first byte 0 as a played key log, the rest as its recording ("APP"
// appended to the played log's name): compared as the app-name conversion does; a difference
// must leave the recording in the played log's place.
void fuzz_keylog_compare(const uint8_t* data, size_t size);
// The bytes split at byte 0 into the values of HOME, XDG_DATA_HOME and XDG_RUNTIME_DIR (an empty
// one unset; one that starts with '/' taken inside a sandbox folder holding a home folder, links
// to it, to nowhere and to themselves, a file and private runtime folders; any other taken as
// given, a relative path); the user folder, the runtime folder and the single-instance guard made
// from them as at start. A finding: a folder that is not absolute, a guard refused with nobody
// else holding it, or a second start on the same folder reached by another path (through "/./",
// a link, another runtime folder) that the guard lets in.
void fuzz_instance_paths(const uint8_t* data, size_t size);
