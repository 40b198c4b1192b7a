// A sample for the layering check's own test: a model may include the system's text headers.
#include "sysui/text.h"
#include "sysui/status_words.h"
