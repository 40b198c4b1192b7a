// The table of built-in pictures that screens draw by number (capture_draw_picture_by_index):
// the backgrounds of the matrix list (0), the vector list (19), the Link application's
// capture-mode screen (14), the examination menu (EXAM_MENU_PICTURE), the Equation menu
// (EQUA_MENU_PICTURE), the System application's menu (2) and OS-update wait (3), and the Memory
// Manager's top screen (4), the Link application's Communication screen (1), the System
// application's Language screen (5), the file lists of notebook documents, pictures and Python
// scripts and the file screens' Search and File Name screens (FILESEL_PICTURE_*), and the
// conversion add-in's notice (11) and the Financial application's menu pages
// (FIN_MENU_PICTURE). The pictures are drawn at build time by tools/backgen;
// numbers without a picture decode as a white area.
// Installed once at start-up (app_install_hooks). Calculator thread only.
#pragma once

#include <cstdint>

#include "apps/equation/equa_app.h"
#include "sysui/exam_menu.h"

constexpr int32_t BUILTIN_PICTURE_MATRIX_LIST = 0;
constexpr int32_t BUILTIN_PICTURE_CAPTURE_MODE = 14;
constexpr int32_t BUILTIN_PICTURE_EXAM_MENU = EXAM_MENU_PICTURE;
constexpr int32_t BUILTIN_PICTURE_VECTOR_LIST = 19;
constexpr int32_t BUILTIN_PICTURE_EQUATION_MENU = EQUA_MENU_PICTURE;
constexpr int32_t BUILTIN_PICTURE_SYSTEM_MENU = 2;
constexpr int32_t BUILTIN_PICTURE_OS_UPDATE = 3;
constexpr int32_t BUILTIN_PICTURE_MEMORY_MENU = 4;
constexpr int32_t BUILTIN_PICTURE_LINK_MENU = 1;
constexpr int32_t BUILTIN_PICTURE_LANGUAGE = 5;

// Hands the table to the picture drawer of sysui/capture.h.
void app_builtin_pictures_install();
