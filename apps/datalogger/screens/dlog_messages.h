// The data logger's own texts, which have no number in the system's message table, in the seven
// message languages (one data file, apps/datalogger/texts/dlog_messages.tsv), taken by the
// system's current language; a text a language lacks comes in English. Calculator thread only.
#pragma once

#include <cstdint>

enum DlogMessage : int32_t {
    DLOG_MSG_VELOCITY = 0,      // "Velocity..."
    DLOG_MSG_ACCELERATION = 1,  // "Acceleration..."
    DLOG_MSG_COUNT = 2,
};

// The text of message n in the current language (a calculator text, GB bytes for Chinese) and
// its code page (936 for Chinese, else 0); "" with code page 0 for a number out of range.
const uint8_t* dlog_message(int32_t n, uint32_t& code_page);
// Draws message n at the 1-based text column and line, moved left as far as a longer
// translation needs to end by the last column of a popup.
void dlog_message_at(int32_t n, int column, int line);
