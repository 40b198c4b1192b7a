// The physical constants: the built-in table of 39 constants in five categories, the items
// that keep the user's values (one a category) and the constants of "My Drawer" (item "User"),
// and the operations on them. storage/periodic/constant_items.h gives the item layouts; the
// screens are screens/elem_constants_screen.cpp, which ask the questions and show the boxes: a
// create or write without room answers ELEM_ITEM_NO_ROOM (elem_data.h). Calculator thread only.
#pragma once

#include <cstdint>

#include "apps/periodic/model/elem_data.h"
#include "number/number_forms.h"
#include "storage/periodic/constant_items.h"

constexpr int ELEM_DRAWER = 6;  // the category number of "My Drawer"
constexpr int ELEM_CONSTANT_COUNT = 39;
constexpr int ELEM_PAGE_SIZE = 6;

// A category: its number 1-5, the name of its item and its count of constants.
struct ConstantCategory {
    int32_t id;
    char item_name[12];
    int32_t count;
};
static_assert(sizeof(ConstantCategory) == 20);

// A constant as the screens show it: the picture ids after its three name lines (messages), its
// symbol, its unit and its value text (a decimal with "e" exponent; a working copy carries the
// user's value in the same form).
struct ConstantRecord {
    int32_t picture1;
    int32_t message1;
    int32_t picture2;
    int32_t message2;
    int32_t picture3;
    int32_t message3;
    int32_t symbol_picture;
    char symbol[28];
    int32_t unit_picture;
    char unit[28];
    char value[24];
};
static_assert(sizeof(ConstantRecord) == 112);

// Operations of elem_category_item and elem_user_list.
enum ElemConstantOp : int {
    ELEM_CONST_READ = 1,
    ELEM_CONST_CREATE = 2,
    ELEM_CONST_WRITE = 3,
    ELEM_CONST_DELETE = 4,
    ELEM_CONST_REMOVE = 5,  // elem_user_list only
};

// The table of the five categories, ended by an entry of id 0.
const ConstantCategory* elem_constant_categories();
// Category 1-5, or null.
const ConstantCategory* elem_constant_category(int category);
// The built-in record of constant number (1-based) of the category; null outside the table.
const ConstantRecord* elem_constant_builtin(int category, int number);

// The item of a category: 1 read (the value of constant number into value; 0 when the item is
// missing or that value is no number, and it is deleted and 0 given when it was written by
// another version or is damaged),
// 2 create (every built-in value), 3 write (value as the constant's; the item made first when
// missing; 0 for a number outside the category), 4 delete. 1 on success, ELEM_ITEM_NO_ROOM when
// a create or write found no room; a category outside 1-5 gives 0.
int elem_category_item(int operation, int category, int number, BcdNumber& value);
// Deletes the constants' items of this version that are shorter than their layout (damaged):
// the number deleted.
int elem_constant_items_discard_damaged();
// The item "User": 1 read entry k (given in entry) into entry (its category) and number, count
// out; 2 create empty; 3 append {category in entry, number}; 4 delete; 5 remove entry k. A
// missing item (or one of another version, which is deleted) reads as empty. See the operations'
// answers in elem_constants.cpp.
int elem_user_list(int operation, int& entry, int& number, int& count);
// Copies up to six records from constant number first of the category (6: the drawer, in its
// order) into out; with with_user 1 each value text becomes the user's value where the category's
// item holds one. Answers the category's count (the drawer's number of entries).
int elem_constant_page(int category, int first, ConstantRecord* out, int with_user);
// Constant number of the category back to its built-in value, when its item holds a value (1
// written, 0 nothing to do, ELEM_ITEM_NO_ROOM); with number 0 the whole category (its item
// deleted: 1). The screen asks "Init All Data in Category?" before number 0.
int elem_constant_reset(int number, int category);
// Puts the constant into "My Drawer" unless it is there: 1 when it is in the drawer afterwards
// (the screen then says "Complete!"), ELEM_ITEM_NO_ROOM, or 0 when the drawer's count could not
// be written.
int elem_drawer_keep(int category, int number);
// The value of a stored number as a value text: the display text with the exponent mark as "e"
// and plain signs, cut at its first blank. out takes 24 bytes.
void elem_constant_value_text(const BcdNumber& value, char* out, bool plain);
// The number of a constant's value text (error 3 when the text is no number).
BcdNumber elem_constant_number(const ConstantRecord& record);
