// Dropped Python sources typed as keys: the key sequences of the kinds of bytes, and the walk
// through two dropped files (the second typed after the first, the list emptied at its end).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "shell/py_drop_typing.h"

namespace {

// Checks how dropped Python sources are turned into key presses. PyDropTyping holds the list of
// files and the place reached within the current byte's keys: py_drop_add queues a file,
// py_drop_next_byte hands out its bytes and py_drop_next_key the keys of one byte. A key is packed
// with the column in the high four bits and the row in the low four, so k(7, 9) is 0x79.
constexpr PyDropKey k(int column, int row) {
    return static_cast<PyDropKey>(column << 4 | row);
}

TEST(PyDropTyping, KeySequences) {
    const PyDropKey shift = k(7, 9), alpha = k(7, 8), f5 = k(3, 10), exe = k(3, 2);
    const PyDropKey f4 = k(4, 10), right = k(2, 8), down = k(3, 8);
    struct Case {
        uint8_t byte;
        std::vector<PyDropKey> keys;
    };
    // Each byte's keys are worked out without regard to the byte before, so a sequence has to
    // leave the input state as it found it. That is why those that press alpha or shift end with
    // shift, alpha, f5. '\r' gives no keys, so CR LF types one line break.
    const Case cases[] = {
        {'i', {k(5, 6)}},
        {'f', {k(2, 7)}},
        {' ', {k(6, 2)}},
        {'\t', {k(6, 2), k(6, 2)}},
        {'x', {k(4, 3)}},
        {':', {f4, down, right, right, right, right, right, right, exe}},
        {'\n', {shift, exe, shift, alpha, f5}},
        {'A', {alpha, alpha, k(7, 7), shift, alpha, f5}},  // six keys for a capital
        {'7', {alpha, k(7, 5), shift, alpha, f5}},
        {'(', {alpha, k(5, 6), shift, alpha, f5}},
        {'=', {alpha, shift, k(6, 2), shift, alpha, f5}},
        {'{', {shift, k(4, 4), shift, alpha, f5}},
        {'!', {f4, exe}},
        {'\'', {f4, right, right, right, right, right, right, exe}},
        {'[', {f4, down, down, down, right, exe}},
        {'~', {f4, k(3, 9), exe}},
        {'\r', {}},
        {200, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(py_drop_keys_of(c.byte), c.keys) << int(c.byte);
}

TEST(PyDropTyping, FilesAreReadInTurn) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("qel_pydrop_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // Binary mode keeps the CR LF as written, and the carriage return must come back as a byte of
    // its own.
    std::ofstream(dir / "a.py", std::ios::binary) << "if x:\r\n";
    std::ofstream(dir / "b.py", std::ios::binary) << "y";
    PyDropTyping typing;
    EXPECT_FALSE(py_drop_add(&typing, dir / "notes.txt"));
    ASSERT_TRUE(py_drop_add(&typing, dir / "a.py"));
    ASSERT_TRUE(py_drop_add(&typing, dir / "b.py"));
    std::string first;
    uint8_t byte = 0;
    while (py_drop_next_byte(&typing, &byte) == 1) first += static_cast<char>(byte);
    EXPECT_EQ(first, "if x:\r\n");
    // The end of a.py stopped the first loop; the next call goes on with b.py.
    std::string second;
    while (py_drop_next_byte(&typing, &byte) == 1) second += static_cast<char>(byte);
    EXPECT_EQ(second, "y");
    EXPECT_TRUE(typing.files.empty());

    // Setting the byte and position 0 by hand starts the sequence of 'A' afresh, with the six keys
    // listed for it above.
    typing.byte = 'A';
    typing.position = 0;
    int32_t column = 0;
    int32_t row = 0;
    int keys = 0;
    while (py_drop_next_key(&typing, &column, &row)) ++keys;
    EXPECT_EQ(keys, 6);

    // Adding looks at the name and not at the disk, so a missing file is accepted and fails at the
    // first read, with -1.
    ASSERT_TRUE(py_drop_add(&typing, dir / "missing.py"));
    EXPECT_EQ(py_drop_next_byte(&typing, &byte), -1);
    EXPECT_EQ(typing.files.size(), 1u);  // tried again after the next drop
    std::filesystem::remove_all(dir);
}

TEST(PyDropTyping, PythonSourcesAreKnownByTheirEndInAnyCase) {
    const struct {
        const char* name;
        bool typed;
    } cases[] = {
        {"notes.py", true}, {"Notes.PY", true}, {"x.Py", true},          {".py", true},
        {"a.pyc", false},   {"py", false},      {"notes.py.txt", false}, {"apy", false},
    };
    for (const auto& c : cases) {
        // A new list for each name; /drop need not exist. The name ".py" counts as a source
        // although std::filesystem gives it an empty extension, so a check through extension()
        // would refuse it.
        PyDropTyping typing;
        EXPECT_EQ(py_drop_add(&typing, std::filesystem::path("/drop") / c.name), c.typed) << c.name;
    }
}

}  // namespace
