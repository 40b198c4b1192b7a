// Program items and the list window (see prog_item.h).
#include "apps/program/items/prog_item.h"

#include <cstring>

#include "base/busy.h"
#include "base/calc_string.h"
#include "base/heap.h"
#include "number/number_forms.h"
#include "storage/app_folders.h"
#include "storage/mcs_area.h"
#include "storage/mcs_items.h"
#include "sysui/error_box.h"

namespace {

// Creates, deletes and reads program items in main memory, and keeps a doubly linked window of
// heap nodes over the programs or the scripts. Most of the work goes through one shared state, the
// storage layer's current entry: position_entry and select_exact set it, step_entry moves it, and
// prog_list_read_entry copies it into a node. A function that has moved it must select its place
// again before walking on. prog_list_fill builds the window anew, prog_list_scroll shifts it
// around top, and prog_list_find positions first and then refills.
constexpr uint32_t HEAD_AND_END = sizeof(ProgramItemHeader) + 1;

// The name needs at least one character before the ending and the case must match: "a.py" passes,
// ".py" and "A.PY" do not.
bool is_script_name(const char* name) {
    const size_t length = std::strlen(name);
    return length > 3 && std::strcmp(name + length - 3, ".py") == 0;
}

bool begins_with(const char* name, const char* prefix) {
    return prefix == nullptr || std::strncmp(name, prefix, std::strlen(prefix)) == 0;
}

// name must have room for nine bytes; they are zeroed first, so whatever the storage call leaves
// unwritten reads as zero.
bool current_name(char* name) {
    std::memset(name, 0, 9);
    return mcs_current_name(name) == MCS_OK;
}

// Steps the current entry once in direction; scripts skip what is no script.
bool step_entry(int source, int direction) {
    // The plain step has to come first: py_item_next stays where it is when the current item is
    // already a script.
    if (mcs_step_current(direction) != MCS_OK) return false;
    return source != PROG_SOURCE_SCRIPTS || py_item_next(direction) == 1;
}

// Makes the entry of exactly that name current; false when there is none.
bool select_exact(int source, const char* name) {
    uint32_t size = 0;
    if (source == PROG_SOURCE_SCRIPTS) {
        return mcs_find_in_folder(FOLDER_PYTHON, name, size) == MCS_OK;
    }
    return mcs_find_by_kind(MCS_KIND_PROGRAM, name, size) == MCS_OK;
}

// -1 when nothing matches, 0 on the exact name, 1 on an entry that only begins with it.
int position_entry(int source, const char* prefix, int direction) {
    // An empty prefix counts as no prefix: any entry matches, and the answer is then 1, not 0.
    const char* wanted = prefix != nullptr && prefix[0] != 0 ? prefix : nullptr;
    uint8_t code = 0;
    if (source == PROG_SOURCE_SCRIPTS) {
        code = mcs_find_first_in_folder(FOLDER_PYTHON, wanted, direction);
        char name[9];
        // Items that are no scripts are stepped over, but only while the names still begin with
        // wanted. For "AB", the walk goes from "ABC" on to "ABD.py", yet gives up at "AC.py". This
        // relies on names with a common prefix lying next to each other.
        while (code == MCS_OK && current_name(name) && !is_script_name(name)) {
            if (mcs_step_current(direction) != MCS_OK) code = MCS_NOT_FOUND;
            if (code == MCS_OK && current_name(name) && !begins_with(name, wanted)) {
                code = MCS_NOT_FOUND;
            }
        }
    } else {
        code = mcs_find_first_by_kind(MCS_KIND_PROGRAM, wanted, direction);
    }
    if (code != MCS_OK) return -1;
    char name[9];
    if (!current_name(name)) return -1;
    // With the entry "PROG" current, the prefix "PROG" gives 0 and "PR" gives 1.
    return wanted != nullptr && std::strcmp(name, wanted) == 0 ? 0 : 1;
}

ProgramListNode* tail_of(ProgramListNode* node) {
    while (node != nullptr && node->next != nullptr) node = node->next;
    return node;
}

int node_count(const ProgramListWindow& window) {
    int count = 0;
    for (const ProgramListNode* n = window.head; n != nullptr; n = n->next) ++count;
    return count;
}

// Both links of the node are set here, so it may come with any old values in them; from now on the
// window owns it.
void append_node(ProgramListWindow& window, ProgramListNode* node) {
    ProgramListNode* tail = tail_of(window.head);
    node->previous = tail;
    node->next = nullptr;
    if (tail == nullptr) {
        window.head = node;
    } else {
        tail->next = node;
    }
}

// Swaps the two links of each node; the last node visited becomes the head, and an empty chain
// stays empty. top and current keep pointing at the same nodes.
void reverse_chain(ProgramListWindow& window) {
    ProgramListNode* node = window.head;
    ProgramListNode* last = nullptr;
    while (node != nullptr) {
        // Saved first, because the swap overwrites the link the walk needs.
        ProgramListNode* next = node->next;
        node->next = node->previous;
        node->previous = next;
        last = node;
        node = next;
    }
    window.head = last;
}

}  // namespace

uint32_t prog_item_size(uint32_t text_length) {
    // Adding 3 and clearing the low two bits rounds up: a length of 1 gives 12, a length of 2
    // gives 13 and so 16.
    return (sizeof(ProgramItemHeader) + text_length + 1 + 3) & ~3u;
}

bool prog_node_protected(const ProgramListNode& node) {
    for (int i = 0; i < PROG_PASSWORD_BYTES; ++i) {
        if (node.password[i] != 0) return true;
    }
    return false;
}

int prog_item_create(const uint8_t* password, const char* name, uint8_t mode,
                     ProgramListWindow* window) {
    // The zero fill supplies the absent password, the byte after mode, the end byte and the
    // padding.
    uint8_t head[PROG_ITEM_EMPTY_SIZE] = {};
    if (password != nullptr) std::memcpy(head, password, PROG_PASSWORD_BYTES);
    head[8] = mode;
    uint32_t size = 0;
    // A successful lookup also makes the item current, which the cut and the write below depend
    // on. An old item of 40 bytes gives up 40 - 12 = 28 before its head is overwritten.
    if (mcs_find_by_kind(MCS_KIND_PROGRAM, name, size) == MCS_OK) {
        // The old text is given back, so that the size stays the empty text's.
        if (size > PROG_ITEM_EMPTY_SIZE &&
            mcs_cut_current(size - PROG_ITEM_EMPTY_SIZE, PROG_ITEM_EMPTY_SIZE) != MCS_OK) {
            return 1;
        }
        if (!mcs_write_ok(mcs_write_current(PROG_ITEM_EMPTY_SIZE, head, 0))) return 1;
    } else if (mcs_create_by_kind(MCS_KIND_PROGRAM, name, PROG_ITEM_EMPTY_SIZE, head) != MCS_OK) {
        return 1;
    }
    // Reached only on success; after a refusal the window keeps its old nodes.
    if (window != nullptr) prog_list_fill(name, window, 1, PROG_SOURCE_PROGRAMS);
    return 0;
}

void prog_item_delete(const char* name) {
    (void)mcs_delete_by_kind(MCS_KIND_PROGRAM, name);
}

uint32_t prog_item_index(const char* name) {
    return prog_entry_index(PROG_SOURCE_PROGRAMS, name);
}

// Walks from the first entry and counts those passed. With A, B and BC stored, "B" gives 1 and "Z"
// gives 3, the total. The current entry is left wherever the walk stopped.
uint32_t prog_entry_index(int source, const char* name) {
    if (name == nullptr || name[0] == 0) return 0;
    uint32_t index = 0;
    if (position_entry(source, nullptr, 1) < 0) return 0;
    do {
        char current[9];
        if (current_name(current) && begins_with(current, name)) return index;
        ++index;
    } while (step_entry(source, 1));
    return index;
}

// Tests the current item before moving, so a script that is already current is answered without a
// step.
int py_item_next(int step) {
    for (;;) {
        char name[9];
        if (current_name(name) && is_script_name(name)) return 1;
        if (mcs_step_current(step) != MCS_OK) return 0;
    }
}

uint32_t py_item_count(const char* name) {
    if (position_entry(PROG_SOURCE_SCRIPTS, nullptr, 1) < 0) return 0;
    uint32_t count = 0;
    do {
        // Counted before the comparison, which makes positions start at 1: with a.py and b.py,
        // "b.py" gives 2.
        ++count;
        char current[9];
        if (name != nullptr && current_name(current) && std::strcmp(current, name) == 0) {
            return count;
        }
    } while (step_entry(PROG_SOURCE_SCRIPTS, 1));
    return name != nullptr ? 0 : count;
}

int py_item_find(const char* name) {
    // An entry that merely begins with name is good enough here, unlike in prog_list_position.
    return position_entry(PROG_SOURCE_SCRIPTS, name, 1) >= 0 ? 0 : 1;
}

uint32_t prog_item_count(int source) {
    if (position_entry(source, nullptr, 1) < 0) return 0;
    // Starts at 1 because position_entry already stands on the first entry.
    uint32_t count = 1;
    while (step_entry(source, 1)) ++count;
    return count;
}

int prog_list_position(int source, const char* prefix, int direction) {
    // A prefix match and no match at all both answer 1, so a non-zero answer does not tell whether
    // an entry was found.
    return position_entry(source, prefix, direction) == 0 ? 0 : 1;
}

int prog_list_read_entry(int source, ProgramListNode** entry, int step) {
    *entry = nullptr;
    // The step happens before the node is allocated: when the heap refuses, the current entry has
    // already moved.
    if (step != 0 && !step_entry(source, step)) return -1;
    char name[9];
    uint32_t size = 0;
    uint32_t data = 0;
    if (!current_name(name) || mcs_current_data(size, data) != MCS_OK) return -1;
    auto* node = static_cast<ProgramListNode*>(heap_alloc(sizeof(ProgramListNode)));
    if (node == nullptr) return -1;
    // Zeroing leaves both links null and the password empty; a script therefore counts as
    // unprotected, and so does an item too short for a header.
    std::memset(node, 0, sizeof *node);
    std::memcpy(node->name, name, sizeof node->name);
    node->size = size;
    if (source == PROG_SOURCE_SCRIPTS) {
        McsKind kind = MCS_KIND_NONE;
        (void)mcs_current_type(kind, size);
        node->mode = kind;
    } else if (size >= sizeof(ProgramItemHeader)) {
        const uint8_t* item = mcs_at(data);
        std::memcpy(node->password, item, PROG_PASSWORD_BYTES);
        node->mode = item[8];
    }
    *entry = node;
    return 0;
}

void prog_list_free(ProgramListWindow* window) {
    ProgramListNode* node = window->head;
    while (node != nullptr) {
        // The link must be read before the node that holds it is freed.
        ProgramListNode* next = node->next;
        heap_free(node);
        node = next;
    }
    window->head = window->current = window->top = nullptr;
}

void prog_list_fill(const char* start, ProgramListWindow* window, int direction, int source) {
    // start must not point into a node of this window, because the nodes are freed before start is
    // read.
    prog_list_free(window);
    const bool named = start != nullptr && start[0] != 0;
    // Direction 0 does not search for start: the present current entry is taken, and the walk goes
    // forward.
    if (direction == 0) {
        direction = 1;
    } else if (position_entry(source, start, direction) < 0) {
        return;
    }
    // Remembered because reading the neighbour moves the current entry away from the start.
    char anchor[9];
    if (!current_name(anchor)) return;
    ProgramListNode* node = nullptr;
    if (named) {
        // The neighbour on the side the walk does not go to comes first.
        if (step_entry(source, -direction)) {
            if (prog_list_read_entry(source, &node, 0) != 0) return;
            append_node(*window, node);
            // Without going back to the anchor, the walk would begin at the neighbour and read it
            // a second time as top.
            if (!select_exact(source, anchor)) {
                (void)err_raise(CALC_ERR_MEMORY);
                return;
            }
        }
    }
    if (prog_list_read_entry(source, &node, 0) != 0) return;
    append_node(*window, node);
    window->top = node;
    window->current = node;
    // Six more in the walking direction, whether or not a neighbour came first.
    for (int more = 0;
         more < PROG_LIST_WINDOW_NODES - 2 && prog_list_read_entry(source, &node, direction) == 0;
         ++more) {
        append_node(*window, node);
        // current follows each node read, so a forward fill leaves it on the last node;
        // prog_list_find puts it back on top.
        window->current = node;
    }
    if (direction < 0) {
        // Read backwards, the chain turns round into folder order.
        reverse_chain(*window);
        // After the turn the tail is the node read first: the neighbour when there was one,
        // otherwise the start entry.
        window->current = tail_of(window->head);
    }
}

void prog_list_scroll(ProgramListWindow* window, int source) {
    if (window->top == nullptr) return;
    if (window->top == window->head) {
        ProgramListNode* before = nullptr;
        // The current entry may be anywhere by now, so the head is selected by name before
        // stepping back from it.
        if (select_exact(source, window->head->name) &&
            prog_list_read_entry(source, &before, -1) == 0) {
            before->next = window->head;
            before->previous = nullptr;
            window->head->previous = before;
            window->head = before;
        }
    } else {
        // Drops nodes until just one precedes top: with A as head and D as top, A and B go and C
        // becomes the head. top must be in the chain, since only reaching it ends the loop.
        while (window->head->next != window->top) {
            ProgramListNode* first = window->head;
            window->head = first->next;
            window->head->previous = nullptr;
            if (window->current == first) window->current = window->head;
            heap_free(first);
        }
    }
    int count = node_count(*window);
    const bool only_one = window->extend != 0;
    // With extend set, a refill happens only at exactly seven nodes and adds one; otherwise the
    // window is filled up to eight.
    if (!only_one || count == PROG_LIST_WINDOW_NODES - 1) {
        ProgramListNode* last = tail_of(window->head);
        if (select_exact(source, last->name)) {
            ProgramListNode* node = nullptr;
            while (count < PROG_LIST_WINDOW_NODES && prog_list_read_entry(source, &node, 1) == 0) {
                append_node(*window, node);
                ++count;
                if (only_one) break;
            }
        }
    }
    // Nodes beyond the eighth go back to the heap.
    ProgramListNode* node = window->head;
    // Seven moves lead from the head to the eighth node, or to null in a shorter chain. A ninth
    // node exists when one was put before a full window.
    for (int i = 1; node != nullptr && i < PROG_LIST_WINDOW_NODES; ++i) node = node->next;
    if (node != nullptr) {
        ProgramListNode* extra = node->next;
        node->next = nullptr;
        while (extra != nullptr) {
            ProgramListNode* next = extra->next;
            if (window->current == extra) window->current = node;
            heap_free(extra);
            extra = next;
        }
    }
}

int prog_list_find(ProgramListWindow* window, const char* prefix, int source) {
    // Stays null when nothing matches, which tells the caller that no jump took place.
    window->jump = nullptr;
    if (source == PROG_SOURCE_PROGRAMS) busy_show_first_frame();
    if (position_entry(source, prefix, 1) >= 0) {
        // A local copy of the name, so the refill may free the node that prefix might point into.
        char found[9];
        if (current_name(found)) {
            prog_list_fill(found, window, 1, source);
            // The head can be the entry before the one found; top is the found entry itself.
            window->jump = window->head;
            window->current = window->top;
        }
    }
    // Polled after the refill: an answer of 1 can come with a window that has already moved.
    if (busy_poll_break() != 0) {
        (void)err_raise(CALC_ERR_BREAK);
        return 1;
    }
    return 0;
}

const uint8_t* prog_item_text(const char* name, uint32_t& length) {
    length = 0;
    uint32_t size = 0;
    uint32_t data = 0;
    if (mcs_data_by_kind(MCS_KIND_PROGRAM, name, size, data) != MCS_OK) return nullptr;
    if (size < HEAD_AND_END) return nullptr;
    const uint8_t* text = mcs_at(data) + sizeof(ProgramItemHeader);
    // Token by token: a two-byte token may end in 0x00 (If is 0xF7 0x00), so the end byte is the
    // first 0x00 that begins a token; a text whose last token runs past the item is refused.
    const uint32_t room = size - sizeof(ProgramItemHeader);
    uint32_t i = 0;
    while (i < room && text[i] != 0) i += str_is_lead_byte(text[i]) != 0 ? 2 : 1;
    // For F7 00 0D 00 the index goes 0, 2, 3 and the length is 3. A lead byte in the last place
    // carries the index past room, and the text is refused.
    if (i >= room) return nullptr;
    length = i;
    return text;
}
