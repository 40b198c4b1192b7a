// The status bar's words that the text library and the models below the screens write.
#include "sysui/status_marks.h"

int32_t status_dirty;
uint8_t status_logger_device;
