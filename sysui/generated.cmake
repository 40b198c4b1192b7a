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

# ---- Message tables and translated label captions ---------------------------------------------
# sysui/messages_<code>.tsv and sysui/labels_<code>.tsv ("number<TAB>text", escapes \\ and \xHH
# so that blanks and calculator or GB bytes survive) are embedded byte for byte as
# msg_<code>_tsv and lbl_<code>_tsv; messages.cpp parses a table on first use. English messages
# must exist; any other table that is not there yet is embedded empty (its language then falls
# back to English), and the glob re-runs CMake when one appears.
file(GLOB qel_msg_present CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/messages_*.tsv"
     "${CMAKE_CURRENT_SOURCE_DIR}/labels_*.tsv")
foreach(table msg:messages:en msg:messages:es msg:messages:de msg:messages:fr msg:messages:pt
              msg:messages:zh msg:messages:it lbl:labels:fr lbl:labels:zh)
    string(REPLACE ":" ";" table "${table}")
    list(GET table 0 prefix)
    list(GET table 1 file_stem)
    list(GET table 2 code)
    set(tsv "${CMAKE_CURRENT_SOURCE_DIR}/${file_stem}_${code}.tsv")
    if(EXISTS "${tsv}")
        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${tsv}")
        file(READ "${tsv}" qel_msg_hex HEX)
    elseif(code STREQUAL "en")
        message(FATAL_ERROR "${tsv} is missing")
    else()
        set(qel_msg_hex "")
    endif()
    string(LENGTH "${qel_msg_hex}" qel_msg_hex_length)
    math(EXPR QEL_MSG_TSV_SIZE "${qel_msg_hex_length} / 2")
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," qel_msg_bytes "${qel_msg_hex}")
    string(REPEAT "0x..," 16 qel_msg_row)
    string(REGEX REPLACE "(${qel_msg_row})" "\\1\n" QEL_MSG_TSV_BYTES "${qel_msg_bytes}")
    set(QEL_MSG_NAME "${prefix}_${code}")
    set(QEL_MSG_FILE "${file_stem}_${code}")
    file(CONFIGURE OUTPUT "${CMAKE_CURRENT_BINARY_DIR}/${file_stem}_${code}_data.cpp" CONTENT
"// Generated from sysui/@QEL_MSG_FILE@.tsv by sysui/generated.cmake; do not edit.
#include <cstdint>
extern const uint8_t @QEL_MSG_NAME@_tsv[];
extern const uint32_t @QEL_MSG_NAME@_tsv_size;
extern uint8_t @QEL_MSG_NAME@_pool[];
const uint8_t @QEL_MSG_NAME@_tsv[] = {
@QEL_MSG_TSV_BYTES@ 0};
const uint32_t @QEL_MSG_NAME@_tsv_size = @QEL_MSG_TSV_SIZE@;
uint8_t @QEL_MSG_NAME@_pool[@QEL_MSG_TSV_SIZE@ + 1];
" @ONLY)
    target_sources(sysui PRIVATE "${CMAKE_CURRENT_BINARY_DIR}/${file_stem}_${code}_data.cpp")
endforeach()
