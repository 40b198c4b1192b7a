// The message language and label set that the calculator applies again after its language file
// went (the file browser deleted it, a reset cleared it): the stored language index, which the
// start-up and the System application's Language screen keep here. Calculator thread only.
#pragma once

#include <cstdint>

// Flag 0: selects the message record of the stored language index (7 or more becomes the
// model's default). Flag 1: selects the label set (out of range: set 0).
void app_language_set(int flag);
// Stores the message language index that app_language_set (0) selects (the start-up's choice,
// the System application's Language screen after a choice).
void app_language_index_store(int32_t index);
