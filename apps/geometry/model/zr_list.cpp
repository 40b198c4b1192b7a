/*
 * Walks the ring from the cell after the tail and stops on coming round to the tail. Insertions
 * take their cell from new_cell, which also notes the heap generation that destruct later compares
 * before it touches a cell.
 */
#include "apps/geometry/model/zr_list.h"

#include "base/heap.h"

ZRList::~ZRList() {
    destruct();
}

ZRList::Cell* ZRList::new_cell(void* data) {
    auto* cell = static_cast<Cell*>(heap_alloc(sizeof(Cell)));
    if (cell == nullptr) return nullptr;
    // Noted for the first cell alone. Renewing it for later cells would make destruct take cells
    // of an emptied heap for live ones.
    if (tail_ == nullptr) generation_ = heap_generation();
    // A cell linked to itself is already a complete ring of one.
    cell->next = cell;
    cell->data = data;
    return cell;
}

int ZRList::add_front(void* data) {
    if (data == nullptr) return 0;
    Cell* cell = new_cell(data);
    if (cell == nullptr) return 0;
    if (tail_ == nullptr) {
        tail_ = cell;
    } else {
        cell->next = tail_->next;
        tail_->next = cell;
    }
    ++count_;
    return 0;
}

int ZRList::append(void* data) {
    if (data == nullptr) return 0;
    Cell* cell = new_cell(data);
    if (cell == nullptr) return 0;
    if (tail_ != nullptr) {
        cell->next = tail_->next;
        tail_->next = cell;
    }
    tail_ = cell;
    ++count_;
    return 0;
}

int ZRList::insert_before(const void* key, void* data) {
    if (data == nullptr) return 0;
    if (key == nullptr) return append(data);
    if (tail_ != nullptr) {
        // Starting at the tail makes the first cell the first one compared. A match there links
        // the new cell after the tail, which stays the tail.
        Cell* before = tail_;
        do {
            if (before->next->data == key) {
                Cell* cell = new_cell(data);
                if (cell == nullptr) return 0;
                cell->next = before->next;
                before->next = cell;
                ++count_;
                return 0;
            }
            before = before->next;
        } while (before != tail_);
    }
    return add_front(data);
}

void ZRList::remove_cell(const void* data) {
    if (tail_ == nullptr) return;
    Cell* before = tail_;
    do {
        Cell* cell = before->next;
        if (cell->data == data) {
            // A cell that follows itself is the last one left.
            if (cell == before) {
                tail_ = nullptr;
            } else {
                before->next = cell->next;
                if (cell == tail_) tail_ = before;
            }
            heap_free(cell);
            --count_;
            return;
        }
        before = cell;
    } while (before != tail_);
}

void ZRList::destruct() {
    if (tail_ != nullptr && generation_ == heap_generation()) {
        Cell* cell = tail_->next;
        // Cutting the ring gives the walk an end; otherwise it would return to a freed cell.
        tail_->next = nullptr;
        while (cell != nullptr) {
            Cell* next = cell->next;
            heap_free(cell);
            cell = next;
        }
    }
    tail_ = nullptr;
    count_ = 0;
}

void* ZRList::at(int32_t index) const {
    int32_t i = 0;
    for (Cell* c = first_cell(); c != nullptr; c = next_cell(c), ++i) {
        if (i == index) return c->data;
    }
    return nullptr;
}

bool ZRList::contains(const void* data) const {
    for (Cell* c = first_cell(); c != nullptr; c = next_cell(c)) {
        if (c->data == data) return true;
    }
    return false;
}
