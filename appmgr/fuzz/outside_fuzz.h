// The calculator's readers of outside bytes above the storage layer, each driven by one input:
// program text files, language and label files, the file browser's picture preview, pictures
// read by the graph screens (shown, as the background, and their V-Window), picture lines of
// notebooks, the restore of main memory from its mirror folder, CSV files loaded into the
// STAT lists, into the matrix editor and into the sheet, Geometry's picture files, TEST MODE's
// variable manager on a damaged main memory, and the data logger's sample memory list. The
// libFuzzer targets beside this file call one each; the random-input test of the test build calls
// all of them with the seed corpus and its mutations. Every input must be answered with a result
// code: a crash, a sanitizer report, a hang or main memory failing its check is a finding.
//
// The input is written as a file of the storage memory of a headless host in a temporary user
// folder (fuzz_outside_attach makes it, once per process); main memory and the settings are
// reset before each input (the whole calculator state every 256 inputs), and keys that a reader
// waits for are EXIT, as many as it asks for.
#pragma once

#include <cstddef>
#include <cstdint>

// Attaches the headless host, once per process; release detaches it and removes its folder (for
// tests that go on with another host).
void fuzz_outside_attach();
void fuzz_outside_release();

// The text as "\\fls0\input.txt": probed, then imported into a buffer of the probed size (the
// two must agree on the token count).
void fuzz_program_text(const uint8_t* data, size_t size);
// The bytes as the only language file "\\fls0\_chkFdr\Fuzz.jl3": its header, name and labels,
// and the file selected as the label set.
void fuzz_language_file(const uint8_t* data, size_t size);
// A picture file (raw, or edits of a well-formed one as storage_fuzz.h shapes them) shown by the
// file browser's preview with its information.
void fuzz_picture_preview(const uint8_t* data, size_t size);
// The same picture file shown by the graph screens, read as the linked background and its
// V-Window taken.
void fuzz_graph_picture(const uint8_t* data, size_t size);
// The same picture file as the picture line of a new notebook, drawn.
void fuzz_notebook_picture(const uint8_t* data, size_t size);
// The same picture file opened by Zurevoz Azod: its blocks read (settings,
// times, points), then the file saved as a copy with the blocks written anew.
void fuzz_pictplot_file(const uint8_t* data, size_t size);
// The first byte names a file of the mirror folder "\\fls0\@MainMem" (the setup, a list file,
// a list, a matrix, a program as memory file and as text, a geometry item, a stray, a language
// file); the rest is its content. Main memory is restored from the mirror and must pass its
// check; the mirror and the rescue folders are emptied afterwards.
void fuzz_mirror_restore(const uint8_t* data, size_t size);
// The first byte chooses the CSV settings and the command (LOAD LIST from a list it names, or
// LOAD FILE); the rest is a CSV file loaded by the STAT list editor into lists of which two
// already hold data. A failed load must leave those lists as they were, and no copy behind.
void fuzz_csv_lists(const uint8_t* data, size_t size);
// The first byte chooses the CSV settings, the matrix or the vector list and the entry (which
// holds three rows already); the rest is a CSV file loaded by the matrix editor into that entry.
// A failed load must leave the entry as it was, and no scratch matrix behind.
void fuzz_matrix_csv(const uint8_t* data, size_t size);
// The first byte chooses the CSV settings and whether the sheet holds a value already; the rest
// is a CSV file imported into the current sheet. A failed import must leave the sheet as it was.
void fuzz_csv_sheet(const uint8_t* data, size_t size);
// A picture file read by Geometry (byte 0 % 3: as the document's background, for its window,
// or imported with the document it carries) into a new document, which is then saved and
// closed. Byte 1 odd: the rest is the file; even: (position high, position low, value) triples
// over a picture with a document that Geometry stored itself (a screen stored as the background,
// then the document saved with it).
void fuzz_geometry_picture(const uint8_t* data, size_t size);
// The bytes, as (position high, position low, value) triples, written over main memory's area
// holding a few folders and items of each kind; then TEST MODE's variable manager reads it: its
// folder list, every folder's item list and every item's details (byte 0 bit 0 set: the item
// details in hexadecimal as well). Main memory may stay damaged; any crash, sanitizer report or
// hang is a finding.
void fuzz_testmode_varmgr(const uint8_t* data, size_t size);
// The data logger's sample memory list on one to four sample memories as it stores them (byte 0
// % 4 + 1 of them, every second one of a manual sampling when byte 0 has bit 4), the rest
// (position high, position low, value) triples over them one after another: every memory's
// title read, its preview opened and closed, the list left. Main memory must pass its check.
void fuzz_dlog_sample_memory(const uint8_t* data, size_t size);
