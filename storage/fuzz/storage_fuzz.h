// The readers of outside bytes in the storage memory, each driven by one input: the container
// header, CSV files, picture files, compressed streams and memory files. The libFuzzer targets
// beside this file call one each; the random-input test of the test build calls all of them.
// Every input must be answered with a result code: any crash, sanitizer report or hang is a
// finding.
//
// The input is written as a file of the storage memory, so a host with a storage root must be
// attached (fuzz_storage_host_attach makes one in a temporary folder).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

void fuzz_container_header(const uint8_t* data, size_t size);
void fuzz_csv(const uint8_t* data, size_t size);
// The CSV settings chosen by choice % 4: the three the setting screen offers and one that
// separates by every character it knows. For the CSV readers above the storage layer too.
void fuzz_csv_settings(uint8_t choice);
void fuzz_picture(const uint8_t* data, size_t size);
void fuzz_zip(const uint8_t* data, size_t size);
// Memory files read into main memory (the image reader and the storage-memory reader), from an
// image of a memory holding items of several kinds; main memory must pass its check after each.
void fuzz_memfile(const uint8_t* data, size_t size);
// Notebook files read into main memory (from a file of a session whose document carries a
// packed strip) and the work file's image of main memory taken back; main memory must pass its
// check after each.
void fuzz_notebook(const uint8_t* data, size_t size);

// A sheet item of "@SSHEET" (from an item with values, formulas, strings and both packed parts)
// taken into use as the spreadsheet does it, every cell read and a few cells written: a damaged
// item is refused, reads change nothing, writes into an item whose lengths do not hold are
// refused; main memory must pass its check after each.
void fuzz_sheet(const uint8_t* data, size_t size);

// The bytes of a picture file for an input, as fuzz_picture reads them: the input itself when
// its first byte is odd, else edits of a well-formed picture file with every kind of section.
// For the readers of picture files above the storage layer.
std::vector<uint8_t> fuzz_picture_input(const uint8_t* data, size_t size);

// Attaches a headless host whose user folder is a new temporary folder, once per process.
void fuzz_storage_host_attach();
