// Program items: their byte layout, creation over an existing name, and the list window.
#include "apps/program/items/prog_item.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "apps/program/app/prog_app.h"
#include "apps/program/tests/prog_test_support.h"
#include "base/headless_host.h"
#include "storage/mcs_area.h"
#include "storage/mcs_folders.h"
#include "storage/mcs_items.h"
#include "sysui/fkey_menu.h"

namespace {

using ProgItems = ProgTest;

// Returns a copy of the item's data, so the result stays valid when later calls create, resize or
// delete items. An absent program gives an empty vector, which no existing program does, since
// even an empty text takes 12 bytes.
std::vector<uint8_t> item_bytes(const char* name) {
    uint32_t size = 0;
    uint32_t data = 0;
    if (mcs_data_by_kind(MCS_KIND_PROGRAM, name, size, data) != MCS_OK) return {};
    const uint8_t* p = mcs_at(data);
    return {p, p + size};
}

// Programs are made with no password, mode 0 and an empty text. A failed ASSERT_EQ leaves only
// this helper, not the test that called it.
void make_programs(std::initializer_list<const char*> names) {
    for (const char* name : names) ASSERT_EQ(prog_item_create(nullptr, name, 0, nullptr), 0);
}

// Joins the names from head to tail with spaces. On the way it checks that each node's successor
// points back to it, so every comparison of names also tests the backward links.
std::string window_names(const ProgramListWindow& w) {
    std::string s;
    for (const ProgramListNode* n = w.head; n != nullptr; n = n->next) {
        if (!s.empty()) s += ' ';
        s += n->name;
        if (n->next != nullptr) {
            EXPECT_EQ(n->next->previous, n);
        }
    }
    return s;
}

TEST_F(ProgItems, SizeFollowsTheTextLength) {
    const struct {
        // The sizes follow length + 11, rounded up to a multiple of four: 1 gives 12, 2 gives 13
        // and so 16, 5 gives 16, 6 gives 17 and so 20. The cases sit on both sides of each step.
        std::string text;
        uint32_t size;
    } cases[] = {{"", 12}, {"A", 12}, {"AB", 16}, {"ABCDE", 16}, {"ABCDEF", 20}};
    for (const auto& c : cases) {
        EXPECT_EQ(prog_item_size(static_cast<uint32_t>(c.text.size())), c.size) << c.text;
        ASSERT_TRUE(store_program("P", c.text));
        EXPECT_EQ(item_bytes("P").size(), c.size) << c.text;
    }
}

TEST_F(ProgItems, NewProgramByteImage) {
    const uint8_t password[8] = {'K', 'E', 'Y', 0, 0, 0, 0, 0};
    ASSERT_EQ(prog_item_create(password, "NEW", PROG_MODE_BASE, nullptr), 0);
    // Bytes 0 to 7 are the password, padded with zeros, and byte 8 is the mode, 1 for
    // PROG_MODE_BASE. The remaining three are zero, as the text is empty.
    EXPECT_EQ(item_bytes("NEW"), (std::vector<uint8_t>{'K', 'E', 'Y', 0, 0, 0, 0, 0, 1, 0, 0, 0}));
    // An existing program of the name gets the new head and an empty text.
    ASSERT_TRUE(store_program("OLD", "1+2+3+4+5+6+7+8"));
    ASSERT_EQ(prog_item_create(nullptr, "OLD", PROG_MODE_RUN, nullptr), 0);
    // Twelve zero bytes mean no password, mode PROG_MODE_RUN and no text, so the item has also
    // shrunk from the size its 15-character text needed.
    EXPECT_EQ(item_bytes("OLD"), std::vector<uint8_t>(12, 0));
    prog_item_delete("OLD");
    EXPECT_TRUE(item_bytes("OLD").empty());
    prog_item_delete("OLD");  // absent: nothing happens
}

TEST_F(ProgItems, FillAtFirstLaterAndFromTheEnd) {
    // Ten programs are more than a window holds: seven from the top on, plus one before the top
    // where there is one. The expected lists below follow from that.
    make_programs({"A", "B", "C", "D", "E", "F", "G", "H", "I", "J"});
    ProgramListWindow w{};
    prog_list_fill(nullptr, &w, 1, PROG_SOURCE_PROGRAMS);
    EXPECT_EQ(window_names(w), "A B C D E F G");
    EXPECT_STREQ(w.top->name, "A");
    EXPECT_EQ(w.head, w.top);

    // Named at the first program: no neighbour before it, so it is head and top, six follow.
    prog_list_fill("A", &w, 1, PROG_SOURCE_PROGRAMS);
    EXPECT_EQ(window_names(w), "A B C D E F G");
    EXPECT_EQ(w.head, w.top);
    EXPECT_STREQ(w.current->name, "G");

    prog_list_fill("C", &w, 1, PROG_SOURCE_PROGRAMS);
    EXPECT_EQ(window_names(w), "B C D E F G H I");
    EXPECT_STREQ(w.top->name, "C");

    // With no name and step -1 the window is filled from the end: the last seven programs, with
    // current on the very last one.
    prog_list_fill(nullptr, &w, -1, PROG_SOURCE_PROGRAMS);
    EXPECT_EQ(window_names(w), "D E F G H I J");
    EXPECT_STREQ(w.current->name, "J");

    prog_list_fill("ZZ", &w, 1, PROG_SOURCE_PROGRAMS);
    // A name that no program has leaves an empty window instead of falling back to the nearest
    // one.
    EXPECT_EQ(w.head, nullptr);
    prog_list_free(&w);
}

TEST_F(ProgItems, ScrollKeepsOneNodeBeforeTheTop) {
    make_programs({"A", "B", "C", "D", "E", "F", "G", "H", "I", "J"});
    ProgramListWindow w{};
    prog_list_fill(nullptr, &w, 1, PROG_SOURCE_PROGRAMS);
    w.top = w.top->next->next;  // C
    prog_list_scroll(&w, PROG_SOURCE_PROGRAMS);
    EXPECT_EQ(window_names(w), "B C D E F G H I");
    w.top = w.head;  // B: the one before it comes in front
    prog_list_scroll(&w, PROG_SOURCE_PROGRAMS);
    EXPECT_EQ(window_names(w), "A B C D E F G H");
    prog_list_free(&w);
}

TEST_F(ProgItems, FindIndexAndPasswordsInNodes) {
    make_programs({"AB", "BC", "BD"});
    const uint8_t password[8] = {'1', 0, 0, 0, 0, 0, 0, 0};
    ASSERT_EQ(prog_item_create(password, "CC", 0, nullptr), 0);
    ProgramListWindow w{};
    // The search takes the first name that begins with the text, so "B" finds BC, not AB or BD.
    // Two nodes further on is CC, the one program made with a password.
    EXPECT_EQ(prog_list_find(&w, "B", PROG_SOURCE_PROGRAMS), 0);
    EXPECT_STREQ(w.current->name, "BC");
    EXPECT_EQ(w.jump, w.head);
    EXPECT_FALSE(prog_node_protected(*w.current));
    EXPECT_TRUE(prog_node_protected(*w.current->next->next));
    // The index is the number of names that sort before the text, which need not exist itself:
    // only AB comes before "B", all four before "Z", none before the empty text.
    EXPECT_EQ(prog_item_index("B"), 1u);
    EXPECT_EQ(prog_item_index("Z"), 4u);
    EXPECT_EQ(prog_item_index(""), 0u);
    EXPECT_EQ(prog_item_count(PROG_SOURCE_PROGRAMS), 4u);
    EXPECT_EQ(prog_list_position(PROG_SOURCE_PROGRAMS, "BD", 1), 0);
    // Unlike the search, the position wants a whole name: "BD" is found, the mere beginning "B" is
    // not.
    EXPECT_NE(prog_list_position(PROG_SOURCE_PROGRAMS, "B", 1), 0);
    prog_list_free(&w);
}

TEST_F(ProgItems, ScriptsAreTheNamesEndingInPy) {
    ASSERT_EQ(mcs_folder_create("@PYTHON", nullptr), 0);
    // Two names must be left out: ".py" has nothing before the ending, and "B.txt" has another
    // ending.
    for (const char* name : {"A.py", ".py", "B.txt", "C.py"}) {
        ASSERT_EQ(mcs_create_in_folder("@PYTHON", name, 4, nullptr), MCS_OK);
    }
    ProgramListWindow w{};
    prog_list_fill(nullptr, &w, 1, PROG_SOURCE_SCRIPTS);
    EXPECT_EQ(window_names(w), "A.py C.py");
    EXPECT_EQ(prog_item_count(PROG_SOURCE_SCRIPTS), 2u);
    prog_list_free(&w);
    const struct {
        const char* name;
        uint32_t position;
    } positions[] = {{nullptr, 2}, {"A.py", 1}, {"C.py", 2}, {"B.txt", 0}, {"D.py", 0}};
    for (const auto& p : positions) {
        EXPECT_EQ(py_item_count(p.name), p.position) << (p.name != nullptr ? p.name : "all");
    }
    const struct {
        const char* prefix;
        int found;
        const char* current;
    } finds[] = {{"C", 0, "C.py"}, {"A.p", 0, "A.py"}, {"B", 1, nullptr}, {"Z", 1, nullptr}};
    for (const auto& f : finds) {
        // A hit returns 0 and makes the script the current item, whose name is then read back. "B"
        // misses although B.txt begins with it.
        EXPECT_EQ(py_item_find(f.prefix), f.found) << f.prefix;
        if (f.current == nullptr) continue;
        char name[9] = {};
        ASSERT_EQ(mcs_current_name(name), MCS_OK);
        EXPECT_STREQ(name, f.current);
    }
    // From B.txt the next script forwards is C.py, backwards A.py.
    for (const auto& [step, expected] : {std::pair{1, "C.py"}, std::pair{-1, "A.py"}}) {
        uint32_t size = 0;
        // Makes B.txt the current item, since py_item_next steps from there; without it each step
        // would start from wherever the previous lookup stopped.
        ASSERT_EQ(mcs_find_in_folder("@PYTHON", "B.txt", size), MCS_OK);
        EXPECT_EQ(py_item_next(step), 1);
        char name[9] = {};
        ASSERT_EQ(mcs_current_name(name), MCS_OK);
        EXPECT_STREQ(name, expected) << step;
    }
}

TEST_F(ProgItems, NoScriptFolderMeansNoScripts) {
    // The folder is not created here: counting gives 0 and finding reports a miss.
    EXPECT_EQ(py_item_count(nullptr), 0u);
    EXPECT_EQ(py_item_count("A.py"), 0u);
    EXPECT_NE(py_item_find("A"), 0);
}

// The search among scripts takes five characters (a script's name has five before ".py") and the
// apostrophe and tilde of its symbol keys, in lower case.
TEST_F(ProgItems, TheScriptSearchTakesFiveCharactersAndTheSymbols) {
    ASSERT_EQ(mcs_folder_create("@PYTHON", nullptr), 0);
    for (const char* name : {"aaa.py", "abcde.py", "~b.py"}) {
        ASSERT_EQ(mcs_create_in_folder("@PYTHON", name, 4, nullptr), MCS_OK);
    }
    // The symbol keys as the script list registers them.
    static constexpr FkeyMenu kSymbols = {
        {{398, FKEY_KIND_CHAR, 0x27}, {400, FKEY_KIND_CHAR, 0x7E}}};
    // F2 types a tilde only through this menu's second entry, 0x7E, so it has to be registered
    // before the search runs.
    fkey_register_menu(2, &kSymbols);
    const struct {
        std::vector<const char*> keys;  // the typed name, EXE, and what a "Not Found" box takes
        const char* found;
    } cases[] = {
        {{"XTT", "LOG", "LN", "SIN", "COS", "TAN", "EXE", "EXIT", "EXIT"}, "abcde.py"},
        {{"F2", "LOG", "EXE", "EXIT", "EXIT"}, "~b.py"},
    };
    for (const auto& c : cases) {
        ProgramListWindow w{};
        prog_list_fill(nullptr, &w, 1, PROG_SOURCE_SCRIPTS);
        std::vector<ScriptedKey> keys;
        for (const char* key : c.keys) {
            const std::vector<ScriptedKey> one = keys_named({key});
            keys.insert(keys.end(), one.begin(), one.end());
        }
        HeadlessHost host;
        host.set_key_sink(key_queue_host_put);
        // The keys are scripted before the host is attached, so they are ready when prog_search
        // starts waiting for input.
        host.script_keys(keys);
        host.attach();
        (void)prog_search(&w, PROG_SOURCE_SCRIPTS);
        host.detach();
        ASSERT_NE(w.current, nullptr) << c.found;
        EXPECT_STREQ(w.current->name, c.found);
        prog_list_free(&w);
        // A successful search does not need the two EXIT keys meant for the "Not Found" box; any
        // left in the queue would reach the next case's search.
        key_queue_clear();
    }
}

}  // namespace
