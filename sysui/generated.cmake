# Generated sources of sysui: glyph bitmaps and message tables (of the text library) and the
# menu state icons.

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
target_sources(sysui_text PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/glyph_data.cpp)

# ---- Message tables and translated label captions ---------------------------------------------
# sysui/messages_<code>.tsv and sysui/labels_<code>.tsv ("number<TAB>text", escapes \\ and \xHH
# so that blanks and calculator or GB bytes survive) are embedded byte for byte as
# msg_<code>_tsv and lbl_<code>_tsv (cmake/QelEmbed.cmake); messages.cpp parses a table on first
# use. English messages must exist; any other table that is not there yet is embedded empty (its
# language then falls back to English), and the glob re-runs CMake when one appears.
file(GLOB qel_msg_present CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/messages_*.tsv"
     "${CMAKE_CURRENT_SOURCE_DIR}/labels_*.tsv")
foreach(table msg:messages:en msg:messages:es msg:messages:de msg:messages:fr msg:messages:pt
              msg:messages:zh msg:messages:it lbl:labels:fr lbl:labels:zh)
    string(REPLACE ":" ";" table "${table}")
    list(GET table 0 prefix)
    list(GET table 1 file_stem)
    list(GET table 2 code)
    set(required "")
    if(code STREQUAL "en")
        set(required REQUIRED)
    endif()
    qel_embed_tsv(sysui_text ${prefix}_${code} "${CMAKE_CURRENT_SOURCE_DIR}/${file_stem}_${code}.tsv"
                  ${required})
endforeach()

# The SHIFT/ALPHA state icons of the main menu, which the status bar draws too, drawn by
# tools/icongen with our own code at build time.
add_custom_command(
    OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/menu_state_icon_data.cpp
    COMMAND icongen --state-icons ${CMAKE_CURRENT_BINARY_DIR}/menu_state_icon_data.cpp
    DEPENDS icongen
    COMMENT "Drawing the menu state icons"
    VERBATIM)
target_sources(sysui PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/menu_state_icon_data.cpp)
