# Embeds a table of numbered texts (a data file of lines "number<TAB>text" with the escapes \\
# and \xHH, so that blanks and calculator or GB bytes survive) byte for byte into the target as
# NAME_tsv, NAME_tsv_size and a decoding pool NAME_pool, which messages.cpp's msg_table_text
# parses on first use. A table that is not there is embedded empty (its language then falls back
# to English) unless REQUIRED is given; the file is a configure dependency, so CMake runs again
# when it changes.
function(qel_embed_message_table target name tsv)
    cmake_parse_arguments(PARSE_ARGV 3 arg "REQUIRED" "" "")
    if(EXISTS "${tsv}")
        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${tsv}")
        file(READ "${tsv}" hex HEX)
    elseif(arg_REQUIRED)
        message(FATAL_ERROR "${tsv} is missing")
    else()
        set(hex "")
    endif()
    string(LENGTH "${hex}" hex_length)
    math(EXPR QEL_MSG_TSV_SIZE "${hex_length} / 2")
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
    string(REPEAT "0x..," 16 row)
    string(REGEX REPLACE "(${row})" "\\1\n" QEL_MSG_TSV_BYTES "${bytes}")
    set(QEL_MSG_NAME "${name}")
    file(RELATIVE_PATH QEL_MSG_FILE "${PROJECT_SOURCE_DIR}" "${tsv}")
    file(CONFIGURE OUTPUT "${CMAKE_CURRENT_BINARY_DIR}/${name}_data.cpp" CONTENT
"// Generated from @QEL_MSG_FILE@ by cmake/QelMessageTables.cmake; do not edit.
#include <cstdint>
extern const uint8_t @QEL_MSG_NAME@_tsv[];
extern const uint32_t @QEL_MSG_NAME@_tsv_size;
extern uint8_t @QEL_MSG_NAME@_pool[];
const uint8_t @QEL_MSG_NAME@_tsv[] = {
@QEL_MSG_TSV_BYTES@ 0};
const uint32_t @QEL_MSG_NAME@_tsv_size = @QEL_MSG_TSV_SIZE@;
uint8_t @QEL_MSG_NAME@_pool[@QEL_MSG_TSV_SIZE@ + 1];
" @ONLY)
    target_sources(${target} PRIVATE "${CMAKE_CURRENT_BINARY_DIR}/${name}_data.cpp")
endfunction()
