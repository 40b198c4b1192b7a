// The list editor's whole-list operations (see stat_list_ops.h).
#include "engines/statlist/stat_list_ops.h"

#include <cstring>

#include "base/busy.h"
#include "base/heap.h"
#include "number/number_forms.h"
#include "statlib/stat_lists.h"
#include "statlib/stored_list_sort.h"
#include "storage/block_slots.h"
#include "storage/item_elements.h"
#include "storage/list_items.h"
#include "storage/mcs_area.h"
#include "storage/mcs_items.h"
#include "sysui/error_box.h"
#include "sysui/input_line.h"
#include "sysui/key_wait.h"
#include "sysui/message_screen.h"
#include "sysui/popup.h"
#include "value/matrix/mat_access.h"
#include "value/value.h"

namespace {

constexpr int kNameLimit = 1000;
constexpr uint8_t kErrorMark = 0xF0;
constexpr int32_t kMaxSortLists = 6;
// The popup column where the typed number follows a 13-character prompt (0-based grid column).
constexpr int32_t kNumberColumn = 15;

// Messages of the delete question.
constexpr int32_t kMsgDeleteList = 223;
constexpr int32_t kMsgBlank = 224;
constexpr int32_t kMsgYes = 3;
constexpr int32_t kMsgNo = 4;
// Messages of the sort dialog; the descending one differs in its second line.
constexpr int32_t kMsgSortFirst = 428;
constexpr int32_t kMsgDescendingOrder = 205;
constexpr int32_t kMsgSelectList = 209;
constexpr int32_t kMsgSelectListBlank = 210;
constexpr int32_t kMsgSelect = 7;
constexpr int32_t kMsgBaseList = 211;  // then 213, 215, ..., each with its blank line after it
constexpr int32_t kMsgListNo = 1477;

struct PopupGuard {
    explicit PopupGuard(PopupSize size) : open(popup_open(size) != 0) {}
    ~PopupGuard() {
        if (open) (void)popup_close();
    }
    bool open;
};

// The lists of a sort, each fetched as a list value; the blocks not consumed are freed. A sort
// frame unwound after an application start has emptied the heap (the calculator closed while
// an application started from the main menu over the editor runs) gives back nothing: its
// handles may name the new heap's blocks by then.
struct SortLists {
    ItemSortList lists[kMaxSortLists] = {};
    int count = 0;
    uint32_t generation = heap_generation();  // the heap generation of the lists' blocks
    ~SortLists() { release(); }
    void release() {
        for (int i = 0; i < count && generation == heap_generation(); ++i) {
            if (value_kind(lists[i].value) == VALUE_KIND_LIST) {
                mcs_block_free(value_ref(lists[i].value).handle);
            }
        }
        count = 0;
    }
    uint16_t add(int number) {
        uint16_t n = 0;
        bool complex = false;
        McsHandle handle = MCS_HANDLE_NONE;
        const ItemCopyResult r =
            item_list_copy_to_block(ITEM_LIST_CODE_CURRENT_FILE, number, n, complex, handle);
        if (r == ITEM_NO_BLOCK) return CALC_ERR_MEMORY;
        if (r != ITEM_COPIED) return CALC_ERR_NO_DATA;
        mat_make_list(lists[count].value, complex, handle, n);
        lists[count].number = number;
        ++count;
        return 0;
    }
};

// Asks list i (1-based) of count; 0 with the number, or the input's result.
int ask_sort_list(int i, int32_t count, const int32_t* chosen, int32_t& number) {
    for (;;) {
        if (count == 1) {
            const PopupGuard popup(3);
            (void)popup_print_msg(kMsgSelectList, 3, 1, 1);
            (void)popup_print_msg(kMsgSelectListBlank, 3, 1, 2);
            (void)popup_print_msg(kMsgListNo, 3, 1, 3);
            const int r = stat_list_number_prompt(3, number);
            if (r != 0) return r;
        } else {
            const PopupGuard popup(4);
            (void)popup_print_msg(kMsgSelect, 4, 1, 1);
            (void)popup_print_msg(kMsgBaseList + 2 * (i - 1), 4, 1, 2);
            (void)popup_print_msg(kMsgBaseList + 2 * (i - 1) + 1, 4, 1, 3);
            (void)popup_print_msg(kMsgListNo, 4, 1, 4);
            const int r = stat_list_number_prompt(4, number);
            if (r != 0) return r;
        }
        bool used = false;
        for (int k = 0; k + 1 < i; ++k) used = used || chosen[k] == number;
        if (used) {
            (void)err_raise(CALC_ERR_DATA_IN_USE);
            continue;
        }
        if (i > 1 && item_list_length(ITEM_LIST_CODE_CURRENT_FILE, number) !=
                         item_list_length(ITEM_LIST_CODE_CURRENT_FILE, chosen[0])) {
            (void)err_raise(CALC_ERR_DIMENSION);
            continue;
        }
        return 0;
    }
}

}  // namespace

int stat_item_find(StatListDesc& out, int code, int number) {
    out = StatListDesc{kErrorMark, CALC_ERR_MEMORY, 0, 0};
    if (code >= kNameLimit || number >= kNameLimit || code < 0 || number < 0) return 0;
    char name[ITEM_NAME_ROOM];
    item_list_name(code, number, name);
    uint32_t size = 0;
    uint32_t data = 0;
    if (mcs_item_find("main", name, &size, nullptr, nullptr, &data) != 0) return 0;
    if (size < ITEM_LIST_HEADER) return 0;
    uint16_t count = 0;
    std::memcpy(&count, mcs_at(data) + ITEM_LIST_COUNT_OFFSET, sizeof count);
    out.kind = size == ITEM_LIST_HEADER + 12u * count ? STAT_LIST_REAL : STAT_LIST_COMPLEX;
    out.reserved = 0;
    out.count = count;
    out.data = data + static_cast<uint32_t>(ITEM_LIST_HEADER);
    return 1;
}

int stat_list_delete_confirm(int32_t list) {
    const PopupGuard popup(4);
    (void)popup_print_msg(kMsgDeleteList, 4, 1, 1);
    (void)popup_print_msg(kMsgBlank, 4, 1, 2);
    (void)popup_print_msg(kMsgYes, 4, 1, 3);
    (void)popup_print_msg(kMsgNo, 4, 1, 4);
    for (;;) {
        KeyCode key = 0;
        if (key_wait(&key) != 0) continue;
        switch (key) {
            case KEY_CTRL_F1:
                (void)item_list_delete(ITEM_LIST_CODE_CURRENT_FILE, list);
                return 0;
            case KEY_CTRL_F6:
            case KEY_CTRL_EXIT:
                return INPUT_EXIT;
            case KEY_CTRL_QUIT:
                return INPUT_QUIT;
            default:
                break;
        }
    }
}

int stat_list_number_prompt(int32_t popup_size, int32_t& number) {
    const int32_t line = popup_first_text_line[popup_size] + popup_size - 1;
    for (;;) {
        int32_t n = 0;
        const int r = input_integer_range(line, kNumberColumn, 1, &n, STAT_LIST_USER_LAST);
        if (r != INPUT_ACCEPTED) return r;
        if (item_list_length(ITEM_LIST_CODE_CURRENT_FILE, n) == 0) {
            (void)err_raise(CALC_ERR_NO_DATA);
            continue;
        }
        number = n;
        return 0;
    }
}

int stat_list_sort_dialog(int32_t command) {
    int32_t count = 0;
    {
        const PopupGuard popup(5);
        for (int line = 1; line <= 5; ++line) {
            const bool order = line == 2 && command == STAT_CMD_SORT_DESCENDING;
            (void)popup_print_msg(order ? kMsgDescendingOrder : kMsgSortFirst + line - 1, 5, 1,
                                  line);
        }
        const int32_t line = popup_first_text_line[5] + 4;
        const int r = input_integer_range(line, kNumberColumn, 1, &count, kMaxSortLists);
        if (r != INPUT_ACCEPTED) return r;
    }
    int32_t chosen[kMaxSortLists] = {};
    for (int i = 1; i <= count; ++i) {
        const int r = ask_sort_list(i, count, chosen, chosen[i - 1]);
        if (r != 0) return r;
    }
    SortLists lists;
    for (int i = 0; i < count; ++i) {
        if (const uint16_t code = lists.add(chosen[i])) {
            // The error box holds no block: MENU from it may start another application.
            lists.release();
            (void)err_raise(code);
            return 0;
        }
    }
    busy_show_first_frame();
    const int direction =
        command == STAT_CMD_SORT_DESCENDING ? ITEM_SORT_DESCENDING : ITEM_SORT_ASCENDING;
    const uint8_t sorted = item_list_sort(lists.lists, lists.count, direction);
    lists.count = 0;  // the sort consumed every block
    busy_state_reset();
    if (sorted != 0) (void)err_raise(sorted);
    return 0;
}
