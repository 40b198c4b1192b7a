// The cursor of an edit line, shown only while the line is edited.
#pragma once

#include "sysui/text.h"

// Every line editor of a list (a function, a sequence, an equation) holds one of these for the
// length of its edit: however the edit ends (EXE, EXIT, QUIT, a key handed back), the cursor goes
// with it, so the list it returns to, which marks its line with a bar, blinks no cursor of the
// finished edit.
class EditLineCursor {
  public:
    EditLineCursor() = default;
    ~EditLineCursor() { text_cursor_hide(); }
    EditLineCursor(const EditLineCursor&) = delete;
    EditLineCursor& operator=(const EditLineCursor&) = delete;
};
