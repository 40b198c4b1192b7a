# Generated sources of sysui: glyph bitmaps and message tables.

# Glyph bitmaps of every font, rendered by tools/glyphgen from the free fonts below through
# our table of calculator characters.
set(QEL_DEJAVU_DIR "/usr/share/fonts/truetype/dejavu" CACHE PATH "DejaVu TrueType fonts")
set(QEL_UNIFONT_DIR "/usr/share/fonts/opentype/unifont" CACHE PATH "Unifont OpenType fonts")
foreach(font "${QEL_DEJAVU_DIR}/DejaVuSansMono.ttf" "${QEL_UNIFONT_DIR}/unifont_jp.otf")
    if(NOT EXISTS "${font}")
        message(FATAL_ERROR "${font} is missing: install fonts-dejavu-core and fonts-unifont")
    endif()
endforeach()
set(QEL_GLYPH_TABLE "${PROJECT_SOURCE_DIR}/tools/calc_chars.txt")
add_custom_command(
    OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/glyph_data.cpp
    COMMAND glyphgen ${QEL_GLYPH_TABLE} ${QEL_DEJAVU_DIR} ${QEL_UNIFONT_DIR}
            ${CMAKE_CURRENT_BINARY_DIR}/glyph_data.cpp
    DEPENDS glyphgen ${QEL_GLYPH_TABLE}
    COMMENT "Rendering glyph bitmaps"
    VERBATIM)
target_sources(sysui PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/glyph_data.cpp)

# ---- English message table ------------------------------------------------------------------
# sysui/messages_en.tsv ("number<TAB>text", escapes \\ and \xHH so that blanks and calculator
# bytes survive) is embedded byte for byte; messages.cpp parses it on first use.
set(QEL_MSG_TSV "${CMAKE_CURRENT_SOURCE_DIR}/messages_en.tsv")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${QEL_MSG_TSV}")
file(READ "${QEL_MSG_TSV}" qel_msg_hex HEX)
string(LENGTH "${qel_msg_hex}" qel_msg_hex_length)
math(EXPR QEL_MSG_TSV_SIZE "${qel_msg_hex_length} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," qel_msg_bytes "${qel_msg_hex}")
string(REPEAT "0x..," 16 qel_msg_row)
string(REGEX REPLACE "(${qel_msg_row})" "\\1\n" QEL_MSG_TSV_BYTES "${qel_msg_bytes}")
file(CONFIGURE OUTPUT "${CMAKE_CURRENT_BINARY_DIR}/messages_en_data.cpp" CONTENT
"// Generated from sysui/messages_en.tsv by sysui/generated.cmake; do not edit.
#include <cstdint>
extern const uint8_t msg_en_tsv[];
extern const uint32_t msg_en_tsv_size;
extern uint8_t msg_en_pool[];
const uint8_t msg_en_tsv[] = {
@QEL_MSG_TSV_BYTES@ 0};
const uint32_t msg_en_tsv_size = @QEL_MSG_TSV_SIZE@;
uint8_t msg_en_pool[@QEL_MSG_TSV_SIZE@ + 1];
" @ONLY)
target_sources(sysui PRIVATE "${CMAKE_CURRENT_BINARY_DIR}/messages_en_data.cpp")
