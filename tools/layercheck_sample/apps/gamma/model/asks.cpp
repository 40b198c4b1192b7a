// A sample for the layering check's own test: a model answers a code and may draw text, but it
// may not open an error box or wait for a key.
#include "sysui/error_box.h"
#include "sysui/key_wait.h"
#include "sysui/text.h"
#include "sysui/status_words.h"
