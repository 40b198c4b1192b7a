// The overwrite question of text and CSV files (see prog_overwrite.h).
#include "sysui/filesel/prog_overwrite.h"

#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

#include "number/number_utils.h"
#include "sysui/filesel/mated_popup.h"
#include "sysui/messages.h"

namespace {

constexpr int32_t kMsgOverwrite = 515;
constexpr int32_t kMsgYes = 3;
constexpr int32_t kMsgNo = 4;
// Longest name shown, and longest shown with its extension (the line holds 17 characters).
constexpr size_t kShownChars = 15;
// Eleven characters and the four of ".csv" or ".txt" make 15, the same limit as kShownChars; the
// two brackets bring the line to 17.
constexpr size_t kWithExtension = 11;

}  // namespace

// "ABCDEFGHIJK" (11) gives "[ABCDEFGHIJK.csv]", while "ABCDEFGHIJKL" (12) gives "[ABCDEFGHIJKL]".
void prog_overwrite_name(const char* file_name, int extension_kind, char* out) {
    // out must have room for 17 characters and the terminator, since the span takes that size on
    // trust.
    const std::span<char> line(out, PROG_OVERWRITE_NAME_BYTES);
    number_text_copy("[", line);
    number_text_append(std::string_view(file_name, strnlen(file_name, kShownChars)), line);
    // The full length is tested, not the cut one, so a shortened name never gets an extension.
    if (std::strlen(file_name) <= kWithExtension) {
        number_text_append(extension_kind == PROG_TEXTCONV_EXT_CSV ? ".csv" : ".txt", line);
    }
    number_text_append("]", line);
}

int prog_overwrite_question(const char* file_name, int extension_kind) {
    char shown[PROG_OVERWRITE_NAME_BYTES];
    prog_overwrite_name(file_name, extension_kind, shown);
    uint8_t overwrite[MSG_TEXT_SIZE];
    uint8_t yes[MSG_TEXT_SIZE];
    uint8_t no[MSG_TEXT_SIZE];
    (void)msg_copy_text(overwrite, kMsgOverwrite);
    (void)msg_copy_text(yes, kMsgYes);
    (void)msg_copy_text(no, kMsgNo);
    const uint8_t* lines[4] = {reinterpret_cast<const uint8_t*>(shown), overwrite, yes, no};
    // Besides a refusal, 0 also comes back when the popup could not be opened, so the caller then
    // keeps the existing file.
    return mated_text_popup(lines, 4, MATED_POPUP_YES_NO);
}
