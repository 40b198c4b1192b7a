# The face picture, drawn at build time by tools/facegen from the key table in shell/keyboard.h
# and DejaVu Sans: face.png (996 x 2046, 8-bit RGB PNG) in this folder's build directory, and
# face_png_data.cpp holding the same bytes as
#     extern const unsigned char qel_face_png[];  extern const std::size_t qel_face_png_size;
# Add ${QEL_FACE_PNG_SOURCE} to the target that shows the face, or read ${QEL_FACE_PNG}.
set(QEL_DEJAVU_DIR "/usr/share/fonts/truetype/dejavu" CACHE PATH "DejaVu TrueType fonts")
foreach(font "${QEL_DEJAVU_DIR}/DejaVuSans.ttf" "${QEL_DEJAVU_DIR}/DejaVuSans-Bold.ttf")
    if(NOT EXISTS "${font}")
        message(FATAL_ERROR "${font} is missing: install fonts-dejavu-core")
    endif()
endforeach()
set(QEL_FACE_PNG "${CMAKE_CURRENT_BINARY_DIR}/face.png")
set(QEL_FACE_PNG_SOURCE "${CMAKE_CURRENT_BINARY_DIR}/face_png_data.cpp")
add_custom_command(
    OUTPUT ${QEL_FACE_PNG} ${QEL_FACE_PNG_SOURCE}
    COMMAND facegen ${QEL_DEJAVU_DIR} ${QEL_FACE_PNG} ${QEL_FACE_PNG_SOURCE}
    DEPENDS facegen
    COMMENT "Drawing the face picture"
    VERBATIM)
add_custom_target(shell_face ALL DEPENDS ${QEL_FACE_PNG} ${QEL_FACE_PNG_SOURCE})
