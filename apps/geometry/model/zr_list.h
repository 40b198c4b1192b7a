// ZRList: the circular singly linked list under every object, construction and sub-expression
// list of the Geometry model. The list holds the tail cell (null when empty); the first cell is
// the tail's next, so putting a cell after the tail without moving it makes it the first, and
// moving the tail to it makes it the last. The list never owns its data; cells come from the
// calculator heap, and a cell that cannot be had is not added (nothing is reported).
#pragma once

#include <cstdint>

#include "apps/geometry/kernel/heap_object.h"

class ZRList : public HeapObject {
  public:
    struct Cell {
        Cell* next;
        void* data;
    };

    ZRList() = default;
    ZRList(const ZRList&) = delete;
    ZRList& operator=(const ZRList&) = delete;
    // Frees every cell (not the data).
    virtual ~ZRList();

    // The data becomes the first element (linked after the tail, which stays). Null data is
    // ignored. Answers 0.
    virtual int add_front(void* data);
    // The data becomes the last element. Null data is ignored. Answers 0.
    int append(void* data);
    // The data goes just before the first cell holding the key; a null key appends; a key not
    // in the list gives add_front (the derived list's own when it replaces it). Null data is
    // ignored. Answers 0.
    int insert_before(const void* key, void* data);
    // Removes the first cell holding the data; nothing when it is not there.
    void remove_cell(const void* data);
    // Frees every cell and leaves the list empty. Cells of a heap emptied since they were taken
    // (a list in a frame that a restart unwinds after an application start) went with that
    // heap: they are forgotten, never read.
    void destruct();

    int32_t count() const { return count_; }
    bool empty() const { return tail_ == nullptr; }
    Cell* tail() const { return tail_; }
    // The first cell, and the cell after one (null after the tail).
    Cell* first_cell() const { return tail_ == nullptr ? nullptr : tail_->next; }
    Cell* next_cell(const Cell* cell) const { return cell == tail_ ? nullptr : cell->next; }
    // The data of the i-th element from the first (null beyond the end).
    void* at(int32_t index) const;
    bool contains(const void* data) const;

  private:
    Cell* new_cell(void* data);

    Cell* tail_ = nullptr;
    int32_t count_ = 0;
    uint32_t generation_ = 0;  // the heap generation the cells were taken in
};
