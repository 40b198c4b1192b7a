# Text tables embedded byte for byte: qel_embed_tsv(TARGET NAME FILE [REQUIRED]) adds to the target
# a generated source that holds the bytes of FILE as NAME_tsv (with NAME_tsv_size) and a decoding
# pool NAME_pool as large as the data, which msg_tsv_parse (sysui/messages.h) fills on first use.
# A FILE that is not there yet is embedded empty (a glob of the caller re-runs CMake when it
# appears), unless REQUIRED says it must exist. Editing FILE re-runs CMake.
function(qel_embed_tsv target name file)
    if(EXISTS "${file}")
        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${file}")
        file(READ "${file}" hex HEX)
    elseif("REQUIRED" IN_LIST ARGN)
        message(FATAL_ERROR "${file} is missing")
    else()
        set(hex "")
    endif()
    string(LENGTH "${hex}" hex_length)
    math(EXPR QEL_TSV_SIZE "${hex_length} / 2")
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
    string(REPEAT "0x..," 16 row)
    string(REGEX REPLACE "(${row})" "\\1\n" QEL_TSV_BYTES "${bytes}")
    set(QEL_TSV_NAME "${name}")
    file(RELATIVE_PATH QEL_TSV_FILE "${PROJECT_SOURCE_DIR}" "${file}")
    get_filename_component(stem "${file}" NAME_WE)
    set(output "${CMAKE_CURRENT_BINARY_DIR}/${stem}_data.cpp")
    file(CONFIGURE OUTPUT "${output}" CONTENT
"// Generated from @QEL_TSV_FILE@ by cmake/QelEmbed.cmake; do not edit.
#include <cstdint>
extern const uint8_t @QEL_TSV_NAME@_tsv[];
extern const uint32_t @QEL_TSV_NAME@_tsv_size;
extern uint8_t @QEL_TSV_NAME@_pool[];
const uint8_t @QEL_TSV_NAME@_tsv[] = {
@QEL_TSV_BYTES@ 0};
const uint32_t @QEL_TSV_NAME@_tsv_size = @QEL_TSV_SIZE@;
uint8_t @QEL_TSV_NAME@_pool[@QEL_TSV_SIZE@ + 1];
" @ONLY)
    target_sources(${target} PRIVATE "${output}")
endfunction()
