// The message language and label set that the calculator applies again after its language file
// went (the file browser deleted it, a reset cleared it): the stored language index, which the
// start-up and the System application's Language screen keep here. Calculator thread only.
#pragma once

#include <cstdint>

struct LanguageRecord;

// Flag 0: selects the message record of the stored language index (7 or more becomes the
// model's default). Flag 1: selects the label set (out of range: set 0).
void app_language_set(int flag);
// The language record of index: flag 0 the message language 0..6; flag 1 the built-in label
// set 0..2. Null otherwise (a label set from 3 on is a language file, which has no record).
const LanguageRecord* app_language_table(int32_t index, int flag);
// The name of a language as the language screen shows it, with its code page. Flag 0 (message
// languages): entry 1 of the record (its own name), or entry 0 when entry 1's code page is none
// of 0, 932 and 936. Flag 1 (label sets): entry 0 of a built-in set's record with the record's
// code page, or a language file's name as the file gives it. An empty text when there is
// nothing to name. The text lives in a buffer of MSG_TEXT_SIZE bytes that the next call
// overwrites.
const uint8_t* app_language_name(int32_t index, int flag, uint16_t* code_page);
// The index and the name (into text, MSG_TEXT_SIZE bytes) of the current message language
// (flag 0) or label set (flag 1), found as app_language_name finds them.
void app_language_current(int32_t* index, uint8_t* text, uint16_t* code_page, int flag);
// Stores the message language index that app_language_set (0) selects (the start-up's choice,
// the System application's Language screen after a choice).
void app_language_index_store(int32_t index);
