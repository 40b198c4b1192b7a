// The data logger's part of the status bar's state: the device kind its picture shows. Kept
// apart from the status bar's drawing (status_bar.h), and defined in the text library
// (status_marks.cpp), so that the data logger's model, which holds its current setup slot here,
// links nothing interactive. Calculator thread only.
#pragma once

#include <cstdint>

// The device kind of the connected data logger (1..3 and 8 picture A, 4..7 picture B, others
// none); set by the data-logger link.
extern uint8_t status_logger_device;
