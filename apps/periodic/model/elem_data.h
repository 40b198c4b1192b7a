// The periodic table's element data: the built-in records, the table layout, and the item
// "Periodic" that keeps the user's changes (storage/periodic/periodic_item.h gives its layout).
#pragma once

#include <cstdint>

#include "storage/periodic/periodic_item.h"

// Cell kinds of elem_cell_element.
inline constexpr int ELEM_GRID = 0;
inline constexpr int ELEM_LANTHANOIDS = 1;
inline constexpr int ELEM_ACTINOIDS = 2;
// Markers standing in the main grid for the two series.
inline constexpr int ELEM_LANTHANOID_MARKER = -1;
inline constexpr int ELEM_ACTINOID_MARKER = -2;

// Operations of elem_settings_item.
inline constexpr int ELEM_ITEM_READ = 1;
inline constexpr int ELEM_ITEM_CREATE = 2;
inline constexpr int ELEM_ITEM_WRITE = 3;
inline constexpr int ELEM_ITEM_DELETE = 4;
// What a create or a write answers when main memory has no room for it (the caller shows the
// memory error box).
inline constexpr int ELEM_ITEM_NO_ROOM = -1;

// Built-in record of element n (1-118), untouched by the user's changes.
const ElementRecord& elem_builtin(int n);

// Kind 0: rows 1-7, columns 1-18 of the main grid: an atomic number, 0 for an empty cell or a
// cell outside the grid, or a series marker. Kinds 1 and 2: columns 1-15 of the lanthanoid and
// actinoid rows. Other kinds give 0.
int elem_cell_element(int row, int column, int kind);
// Locates element n: result 1 or 2 for a series member (column within the series), 0 for the
// main grid with its column and row. 0, or a number in no cell, leaves both outputs unchanged.
int elem_cell_of_element(int n, int& column, int& row);

// Copies the record of element n into out (result 1), with the user's record over bytes 32-51
// when with_user is 1 and "Periodic" holds a readable one; 0 and out untouched outside 1-118.
int elem_record_get(ElementRecord& out, int n, int with_user);

// The item "Periodic": read (1 when element n's user record was read into record, made whole:
// the built-in classification flags, and the built-in weight for an empty or unended text), create,
// write (record's bytes 32-51 as n's user record) and delete; see the operation constants. 0
// for what it does not find or cannot read, ELEM_ITEM_NO_ROOM for a create or write without room.
int elem_settings_item(int operation, int n, ElementRecord& record);
// Deletes a "Periodic" item of this version that is too short to hold every element (a damaged
// one; an item of another version is left to the silent rule of the readers): 1 when it did.
int elem_weights_discard_damaged();

// Element n's (1-118) stored values go back to the built-in ones, only when "Periodic" holds a
// readable record of it: nothing is created. n 0 deletes "Periodic", every element then showing
// its built-in values (the table screen asks "Init All Atomic Weight Data?" first).
void elem_weight_reset(int n);

// Flips the bracket flag of the record, stores it as element n's user record and reloads the
// record as elem_record_get does. 1 when stored, ELEM_ITEM_NO_ROOM when there was no room (the
// record is then reloaded unchanged).
int elem_bracket_toggle(ElementRecord& record, int n);
