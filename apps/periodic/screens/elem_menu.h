// The function-key menu of one of the add-in's screens: while an ElemOwnMenu lives, its menu is
// application menu 0 on a menu level of its own; the caller's menu 0 and level come back when it
// ends. Calculator thread only.
#pragma once

#include "sysui/fkey_menu.h"

class ElemOwnMenu {
  public:
    explicit ElemOwnMenu(const FkeyMenu* menu) {
        fkey_register_menu(0, menu);
        fkey_open_level(0);
    }
    ~ElemOwnMenu() { fkey_close_level(); }
    ElemOwnMenu(const ElemOwnMenu&) = delete;
    ElemOwnMenu& operator=(const ElemOwnMenu&) = delete;

  private:
    const FkeyMenusKept kept_{0, 0, FkeyKept::app_menus};
};

// A menu of six keys that do nothing (editing lines and lists without commands).
constexpr FkeyMenuItem ELEM_EMPTY_KEY = {FKEY_LABEL_EMPTY, FKEY_KIND_CONTROL, 0};
constexpr FkeyMenu ELEM_BLANK_MENU = {{ELEM_EMPTY_KEY, ELEM_EMPTY_KEY, ELEM_EMPTY_KEY,
                                       ELEM_EMPTY_KEY, ELEM_EMPTY_KEY, ELEM_EMPTY_KEY}};
