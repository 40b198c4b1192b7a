// The storage-file interface over a temporary flash folder: files by handle, information,
// creating, deleting, renaming, copying, searching, space, rights and the notebook work file.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <set>
#include <string>

#include "flash_folder_fixture.h"
#include "storage/files/fls_host_path.h"
#include "storage/files/fls_path.h"
#include "storage/files/fls_space.h"
#include "storage/files/fls_workfile.h"
#include "storage/files/progress_popup.h"

namespace {

using FlsFiles = FlashFolderTest;

// Turns a 16-bit name from the interface back into a byte string, so that the tests can compare it
// with plain literals.
std::string narrow(const FlsChar* name) {
    return FlsWidePath(name).narrow();
}

// Every name a search of the pattern lists, in order.
std::vector<std::string> listing(const std::string& pattern) {
    // The list stays empty both when nothing matches and when the search fails for another reason,
    // since every result but FLS_OK leaves early. No search is open on that path, so there is
    // nothing to close.
    std::vector<std::string> names;
    FlsSearch search = 0;
    FlsChar name[FLS_PATH_BUFFER];
    FlsFileInfo info{};
    if (fls_find_first(FlsWidePath(pattern).c_str(), &search, name, &info) != FLS_OK) return names;
    // fls_find_first has already delivered the first entry, so the loop stores before it asks for
    // the next one. Each call overwrites the name buffer, so the name has to be copied out at
    // once.
    do {
        names.push_back(narrow(name));
    } while (fls_find_next(search, name, &info) == FLS_OK);
    EXPECT_EQ(fls_find_close(search), FLS_OK);
    return names;
}

// Follows one file through create, write, close, read and rewrite. get() reads the PC file
// directly, past the interface, and so shows what has really been stored at each point.
TEST_F(FlsFiles, WriteReadAndReopen) {
    ASSERT_EQ(fls_create(path("\\\\fls0\\a.txt").c_str(), nullptr, 1), FLS_OK);
    const FlsHandle out = fls_open(path("\\\\fls0\\a.txt").c_str(), FLS_OPEN_WRITE);
    ASSERT_GE(out, 0);
    EXPECT_EQ((static_cast<uint32_t>(out) >> 24) & 0xF, 1u);  // device 1 in bits 24 to 27
    EXPECT_EQ(fls_write(out, "hello world", 11), 11);
    EXPECT_EQ(fls_write(out, "x", 0), 0);
    EXPECT_EQ(fls_size(out), 11);
    EXPECT_EQ(get("a.txt"), "");  // nothing changes before the close
    EXPECT_EQ(fls_close(out), FLS_OK);
    EXPECT_EQ(get("a.txt"), "hello world");

    // The contents are 11 bytes. Reading 3 at offset 6 gives "wor" and leaves the position at 9,
    // so the next read, with offset -1 for the current position, finds only the 2 bytes "ld"
    // although 8 are asked for. A further read returns 0, which marks the end and is not an error.
    const FlsHandle in = fls_open(path("\\\\fls0\\a.txt").c_str(), FLS_OPEN_READ);
    ASSERT_GE(in, 0);
    char buffer[8] = {};
    EXPECT_EQ(fls_read(in, 6, buffer, 3), 3);
    EXPECT_EQ(std::string(buffer, 3), "wor");
    EXPECT_EQ(fls_read(in, -1, buffer, 8), 2);  // continues where the last read ended
    EXPECT_EQ(std::string(buffer, 2), "ld");
    EXPECT_EQ(fls_read(in, -1, buffer, 8), 0);
    // An offset of -1 means the current position for the reads but is invalid for a seek. The
    // refused seek is followed by one to 2, from where fls_read_at takes "llo".
    EXPECT_EQ(fls_seek(in, -1), FLS_ERR_INVALID);
    EXPECT_EQ(fls_seek(in, 2), 2);
    EXPECT_EQ(fls_read_at(in, -1, buffer, 3), 3);
    EXPECT_EQ(std::string(buffer, 3), "llo");
    EXPECT_EQ(fls_read(in, 0, buffer, -1), FLS_ERR_INVALID);
    EXPECT_EQ(fls_write(in, "x", 1), FLS_ERR_NO_SPACE);  // a read handle takes no writes
    EXPECT_EQ(fls_close(in), FLS_OK);
    // A closed handle is no longer known to the interface, so a second close is reported and not
    // ignored.
    EXPECT_EQ(fls_close(in), FLS_ERR_BAD_HANDLE);

    // Read-write opening keeps the contents and writes over them in place.
    const FlsHandle both = fls_open(path("\\\\fls0\\a.txt").c_str(), FLS_OPEN_READ_WRITE);
    ASSERT_GE(both, 0);
    // The write puts "W" over the "w" at offset 6 and leaves the 4 bytes after it alone. The read
    // from 0 goes through the same handle before the close, so it has to see the unsaved change.
    EXPECT_EQ(fls_seek(both, 6), 6);
    EXPECT_EQ(fls_write(both, "W", 1), 1);
    EXPECT_EQ(fls_read(both, 0, buffer, 7), 7);
    EXPECT_EQ(std::string(buffer, 7), "hello W");
    EXPECT_EQ(fls_close(both), FLS_OK);
    EXPECT_EQ(get("a.txt"), "hello World");
}

// A handle is checked in two steps, first its device bits and then whether the interface opened
// it. Without the second step a number made up by a caller could reach a descriptor that belongs
// to another part of the process.
TEST_F(FlsFiles, OnlyHandlesOfTheInterfaceAreServed) {
    // Descriptors of the process that the interface did not open (0 is standard input).
    const FlsHandle stray = 0x01000000;
    // These handles carry device 1 and so pass the device check; the low bits name the descriptors
    // 0, 1 and 2. A write to a handle that was not opened answers FLS_ERR_ACCESS, while reading,
    // sizing, seeking and closing answer FLS_ERR_BAD_HANDLE.
    char byte = 0;
    EXPECT_EQ(fls_read(stray, 0, &byte, 1), FLS_ERR_BAD_HANDLE);
    EXPECT_EQ(fls_write(stray | 1, "x", 1), FLS_ERR_ACCESS);
    EXPECT_EQ(fls_size(stray | 2), FLS_ERR_BAD_HANDLE);
    EXPECT_EQ(fls_close(stray | 2), FLS_ERR_BAD_HANDLE);
    EXPECT_EQ(fls_seek(stray, 0), FLS_ERR_BAD_HANDLE);
    // A negative handle counts as a bad handle and not as a bad device, although bits 24 to 27 of
    // -2 are all set.
    EXPECT_EQ(fls_read(-2, 0, &byte, 1), FLS_ERR_BAD_HANDLE);
    // Devices 2 and none.
    EXPECT_EQ(fls_write(0x02000005, "x", 1), FLS_ERR_BAD_DEVICE);
    EXPECT_EQ(fls_write(0x00000005, "x", 1), FLS_ERR_BAD_DEVICE);
    EXPECT_EQ(fls_close(0x02000005), FLS_ERR_BAD_DEVICE);
    EXPECT_EQ(fls_seek(0x05000005, 0), FLS_ERR_BAD_DEVICE);
}

// Checks the exact error code of each refused call, because similar failures have different codes:
// a missing file gives FLS_ERR_NOT_FOUND when opened, deleted or queried, but FLS_ERR_NONE_FOUND
// when renamed.
TEST_F(FlsFiles, ErrorsOfTheInterface) {
    put("old.txt", "1");
    put("new.txt", "2");
    struct Case {
        const char* what;
        int32_t got;
        int32_t expected;
    };
    const int32_t size = 3;
    // The calls run here, in the order of the list, while the array is being filled; the loop
    // below only compares the results. A case added to the list must therefore leave old.txt and
    // new.txt as they are, or later cases start from another state.
    const Case cases[] = {
        {"open missing", fls_open(path("\\\\fls0\\none.txt").c_str(), 1), FLS_ERR_NOT_FOUND},
        {"create existing", fls_create(path("\\\\fls0\\old.txt").c_str(), nullptr, 1),
         FLS_ERR_EXISTS},
        {"create existing with size", fls_create(path("\\\\fls0\\old.txt").c_str(), &size, 1),
         FLS_ERR_EXISTS},
        {"folder without parent", fls_create(path("\\\\fls0\\no\\sub").c_str(), nullptr, 5),
         FLS_ERR_BAD_PATH},
        {"rename onto existing",
         fls_rename(path("\\\\fls0\\old.txt").c_str(), path("\\\\fls0\\new.txt").c_str()),
         FLS_ERR_EXISTS},
        {"rename onto CON.txt",
         fls_rename(path("\\\\fls0\\old.txt").c_str(), path("\\\\fls0\\CON.txt").c_str()),
         FLS_ERR_BAD_PATH},
        {"rename missing",
         fls_rename(path("\\\\fls0\\none.txt").c_str(), path("\\\\fls0\\x.txt").c_str()),
         FLS_ERR_NONE_FOUND},
        {"create CON.txt", fls_create(path("\\\\fls0\\CON.txt").c_str(), nullptr, 1),
         FLS_ERR_BAD_PATH},
        {"folder NUL", fls_create(path("\\\\fls0\\NUL").c_str(), nullptr, 5), FLS_ERR_BAD_PATH},
        {"delete missing", fls_delete(path("\\\\fls0\\none.txt").c_str()), FLS_ERR_NOT_FOUND},
        {"info missing", fls_info(path("\\\\fls0\\none.txt").c_str(), nullptr), FLS_ERR_NOT_FOUND},
        {"search nothing", listing("\\\\fls0\\*.zz").empty() ? FLS_ERR_NOT_FOUND : 0,
         FLS_ERR_NOT_FOUND},
        {"delete root", fls_delete(path("\\\\fls0\\").c_str()), FLS_ERR_ACCESS},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.expected) << c.what;
    // The codes alone do not prove that nothing happened, so the folder is checked too: no CON.txt
    // was made, and both files kept their own contents after the refused create and rename calls.
    EXPECT_FALSE(std::filesystem::exists(pc("CON.txt")));
    EXPECT_EQ(get("old.txt"), "1");
    EXPECT_EQ(get("new.txt"), "2");
    // With a free target name the same source can be renamed, so the refusals above were due to
    // the target names and not to old.txt.
    EXPECT_EQ(fls_rename(path("\\\\fls0\\old.txt").c_str(), path("\\\\fls0\\x.txt").c_str()), 0);
    EXPECT_EQ(get("x.txt"), "1");
}

// Names the file screens could not make, or would misread when they list or search: neither a
// file nor a folder of such a name is made, and nothing is renamed to one.
TEST_F(FlsFiles, NamesTheScreensCannotReadAreRefused) {
    put("old.txt", "1");
    // Collects the full paths of everything below the flash folder. They are sorted because a
    // directory iterator gives no fixed order, and two snapshots could otherwise differ without
    // any change on disk.
    const auto entries = [this] {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(pc(""))) {
            names.push_back(entry.path().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    };
    const std::vector<std::string> before = entries();
    // The literal with \xFF before "B" is split in two because a hex escape takes in every hex
    // digit that follows, and "B" is one. The last entry is an "A" followed by two backslashes,
    // which leaves an empty name part.
    const std::string refused[] = {
        "*",
        "*.txt",
        "A?.txt",
        " ",
        "   ",
        "...",
        ".",
        "..",
        ". .",
        "A.",
        "A ",
        "\xFF",
        "A\xFF"
        "B",
        "\x80.txt",
        "\x7F",
        "\"x\".txt",
        "a<b",
        "a>b",
        "a|b",
        "A\\\\",
    };
    // Each name is tried as a file, as a folder, as the target of a rename and as a folder with a
    // closing backslash. The last form matters because the interface accepts that backslash after
    // a good name, as with DIR below, so it must not hide a bad one.
    for (const std::string& name : refused) {
        SCOPED_TRACE("name [" + name + "]");
        const FlsWidePath file = path("\\\\fls0\\" + name);
        EXPECT_EQ(fls_create(file.c_str(), nullptr, 1), FLS_ERR_BAD_PATH);
        EXPECT_EQ(fls_create(file.c_str(), nullptr, FLS_CREATE_FOLDER), FLS_ERR_BAD_PATH);
        EXPECT_EQ(fls_rename(path("\\\\fls0\\old.txt").c_str(), file.c_str()), FLS_ERR_BAD_PATH);
        EXPECT_EQ(fls_create(path("\\\\fls0\\" + name + "\\").c_str(), nullptr, FLS_CREATE_FOLDER),
                  FLS_ERR_BAD_PATH);
    }
    // A character beyond one byte would be cut to its low byte on the PC.
    FlsWidePath wide_name = path("\\\\fls0\\A");
    // The range stops before the end mark, so the extra character can be appended and the mark
    // added again after it. The low byte of 0x0141 is 0x41, which is "A", so a cut name would
    // quietly become the file "AA".
    std::vector<FlsChar> chars(wide_name.c_str(),
                               wide_name.c_str() + fls_wstrlen(wide_name.c_str()));
    chars.push_back(0x0141);
    chars.push_back(FLS_END);
    EXPECT_EQ(fls_create(chars.data(), nullptr, 1), FLS_ERR_BAD_PATH);
    // Nothing was made, and the file kept its name.
    EXPECT_EQ(entries(), before);
    EXPECT_EQ(get("old.txt"), "1");

    // What the screens and the program export do make stays possible.
    const std::string accepted[] = {"AB09.txt",  "A'{}~.jm3", "._A.jm3",     "A B.txt",   "A.B.txt",
                                    "_p_AB.txt", "lower.py",  "F-MEM12.jm3", "Y=DATA.jm3"};
    // Guards against a rule that is too strict: points, blanks, braces and signs are refused only
    // where they make a name unreadable. "A.B.txt" is fine, for example, while "A." is not.
    for (const std::string& name : accepted) {
        SCOPED_TRACE(name);
        EXPECT_EQ(fls_create(path("\\\\fls0\\" + name).c_str(), nullptr, 1), FLS_OK);
    }
    EXPECT_EQ(fls_create(path("\\\\fls0\\DIR\\").c_str(), nullptr, FLS_CREATE_FOLDER), FLS_OK);
    // The root passes the name check although it has no name after the device, and is then refused
    // because it exists.
    EXPECT_EQ(fls_create(path("\\\\fls0\\").c_str(), nullptr, FLS_CREATE_FOLDER), FLS_ERR_EXISTS);
}

// Paths of other devices must fail in every file call, while space queries still tell the devices
// apart.
TEST_F(FlsFiles, CardAndPcPathsAreNotServed) {
    const char* paths[] = {"\\\\crd0\\a.txt", "C:\\a.txt",  "\\\\server\\share\\a.txt", "ab",
                           "/etc/passwd",     "fls0\\a.txt"};
    for (const char* text : paths) {
        SCOPED_TRACE(text);
        const FlsWidePath p(text);
        const int32_t size = 1;
        FlsFileInfo info{};
        FlsSearch search = 0;
        FlsChar name[FLS_PATH_BUFFER];
        uint32_t free_bytes = 0;
        // The codes differ from path to path, so the loop only asks for a negative result. Exact
        // codes for the card and for a PC path follow after it.
        EXPECT_LT(fls_open(p.c_str(), 1), 0);
        EXPECT_LT(fls_create(p.c_str(), &size, 1), 0);
        EXPECT_LT(fls_delete(p.c_str()), 0);
        EXPECT_LT(fls_info(p.c_str(), &info), 0);
        EXPECT_LT(fls_find_first(p.c_str(), &search, name, &info), 0);
        // The variable started at 0, so this shows that a failed fls_find_first stores -1 itself
        // and does not leave the old value, which a caller could take for an open search.
        EXPECT_EQ(search, -1);
        EXPECT_LT(fls_rename(p.c_str(), path("\\\\fls0\\x").c_str()), 0);
        EXPECT_LT(fls_rename(path("\\\\fls0\\x").c_str(), p.c_str()), 0);
        // A "fls0" path without its backslashes still names the device for space queries.
        const FlsDevice device = fls_device_of_path(p.c_str());
        // "fls0\\a.txt" is the one path of the list that counts as flash here, so it is left out
        // of the check that the host room is refused.
        if (device != FLS_DEVICE_FLASH) {
            EXPECT_LT(fls_host_room(p.c_str(), 1), 0);
        }
        // PC paths are left out because they do get an answer: the query for "C:\\" below succeeds
        // with the fixed figure FLS_HOST_FREE, although no file on that path can be opened.
        if (device == FLS_DEVICE_CARD || device == FLS_DEVICE_NONE) {
            EXPECT_EQ(fls_free_space(p.c_str(), &free_bytes), FLS_ERR_BAD_DEVICE);
        }
    }
    EXPECT_EQ(fls_open(path("\\\\crd0\\a.txt").c_str(), 1), FLS_ERR_BAD_DEVICE);
    EXPECT_EQ(fls_access_rights(path("\\\\crd0\\a.txt").c_str()), FLS_ERR_BAD_DEVICE);
    EXPECT_EQ(fls_optimize(path("\\\\crd0\\").c_str(), nullptr), FLS_ERR_BAD_DEVICE);
    EXPECT_EQ(fls_optimize(path("C:\\x").c_str(), nullptr), FLS_ERR_BAD_DEVICE);
    uint32_t free_bytes = 0;
    EXPECT_EQ(fls_free_space(path("C:\\").c_str(), &free_bytes), FLS_OK);
    EXPECT_EQ(free_bytes, FLS_HOST_FREE);
}

TEST_F(FlsFiles, DevicesOfPaths) {
    struct Case {
        const char* path;
        FlsDevice device;
    };
    // The device comes from the start of the text alone, and no file needs to exist. The flash
    // name is matched with regard to case, so "\\\\FLS0\\a" is taken for a host path like
    // "\\\\srv\\x". Text without a known start, the empty one included, has no device.
    const Case cases[] = {
        {"\\\\fls0\\a", FLS_DEVICE_FLASH}, {"fls0\\a", FLS_DEVICE_FLASH},
        {"\\\\crd0\\a", FLS_DEVICE_CARD},  {"\\\\FLS0\\a", FLS_DEVICE_HOST},
        {"C:\\x", FLS_DEVICE_HOST},        {"\\\\srv\\x", FLS_DEVICE_HOST},
        {"ab", FLS_DEVICE_NONE},           {"", FLS_DEVICE_NONE},
        {"abc\\d", FLS_DEVICE_NONE},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fls_device_of_path(path(c.path).c_str()), c.device) << c.path;
    }
}

// Every way out of the flash folder is refused, and nothing outside it is read or changed.
TEST_F(FlsFiles, PathsCannotLeaveTheFlashFolder) {
    // This folder lies beside the user folder, under the same temporary base, so the test can tell
    // if something leaks out and TearDown still removes it.
    const std::filesystem::path outside = base_ / "outside";
    std::filesystem::create_directories(outside);
    std::ofstream(outside / "secret.txt") << "secret";
    // Three links lead out: to a folder, to a file and to a target that does not exist. The
    // dangling one matters because opening it for writing could create the missing file outside.
    std::filesystem::create_directory_symlink(outside, pc("linkdir"));
    std::filesystem::create_symlink(outside / "secret.txt", pc("link.txt"));
    std::filesystem::create_symlink(outside / "missing.txt", pc("dangling.txt"));
    put("inside.txt", "in");
    // The counterpart to the links above: its target lies inside the flash folder, so following it
    // must still work.
    std::filesystem::create_symlink(pc("inside.txt"), pc("good_link.txt"));

    struct Case {
        std::string path;
        int32_t expected;
    };
    const std::string long_name(FLS_PATH_BUFFER, 'n');
    // The codes show which check refused a path. Bad text, such as "..", an empty part, a slash, a
    // colon or too great a length, gives FLS_ERR_BAD_PATH; a path of another device gives
    // FLS_ERR_BAD_DEVICE; a link that leads out is found only on the disk and gives
    // FLS_ERR_ACCESS.
    const Case cases[] = {
        {"\\\\fls0\\..\\outside\\secret.txt", FLS_ERR_BAD_PATH},
        {"\\\\fls0\\a\\..\\..\\outside\\secret.txt", FLS_ERR_BAD_PATH},
        {"\\\\fls0\\.", FLS_ERR_BAD_PATH},
        {"\\\\fls0\\\\x", FLS_ERR_BAD_PATH},
        {"\\\\fls0\\" + (base_ / "outside/secret.txt").string(), FLS_ERR_BAD_PATH},
        {"\\\\fls0\\a/b", FLS_ERR_BAD_PATH},
        {"\\\\fls0\\c:x", FLS_ERR_BAD_PATH},
        {"\\\\fls0\\a\x01", FLS_ERR_BAD_PATH},
        {(base_ / "outside/secret.txt").string(), FLS_ERR_BAD_DEVICE},
        {"C:\\outside\\secret.txt", FLS_ERR_BAD_DEVICE},
        {"\\\\fls0\\linkdir\\secret.txt", FLS_ERR_ACCESS},
        {"\\\\fls0\\link.txt", FLS_ERR_ACCESS},
        {"\\\\fls0\\dangling.txt", FLS_ERR_ACCESS},
        {"\\\\fls0\\" + long_name, FLS_ERR_BAD_PATH},
        {"\\\\fls0\\" + std::string(FLS_PATH_MAX - 7, 'n'), FLS_ERR_BAD_PATH},  // root + rest
    };
    // Opening and querying must give the listed code, and the calls that change something must
    // merely fail. inside.txt serves as the source of the copy and the rename, so its contents are
    // checked again at the end.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const FlsWidePath p(c.path);
        const int32_t size = 4;
        FlsFileInfo info{};
        EXPECT_EQ(fls_open(p.c_str(), FLS_OPEN_READ), c.expected);
        EXPECT_EQ(fls_open(p.c_str(), FLS_OPEN_WRITE), c.expected);
        EXPECT_EQ(fls_info(p.c_str(), &info), c.expected);
        EXPECT_LT(fls_create(p.c_str(), &size, 1), 0);
        EXPECT_LT(fls_create(p.c_str(), nullptr, FLS_CREATE_FOLDER), 0);
        EXPECT_LT(fls_delete(p.c_str()), 0);
        EXPECT_LT(fls_copy(path("\\\\fls0\\inside.txt").c_str(), p.c_str()), 0);
        EXPECT_LT(fls_rename(path("\\\\fls0\\inside.txt").c_str(), p.c_str()), 0);
        EXPECT_LT(fls_rename(p.c_str(), path("\\\\fls0\\moved.txt").c_str()), 0);
    }
    // The access-rights test answers 0 (no rights) for a path it cannot map.
    EXPECT_EQ(fls_access_rights(path("\\\\fls0\\" + long_name).c_str()), 0);
    EXPECT_EQ(fls_access_rights(path("\\\\fls0\\..\\x").c_str()), 0);

    // Deleting a folder removes the links in it, never what they lead to.
    std::filesystem::create_directories(pc("tree"));
    // One link to a folder and one to a file. A recursive delete that followed the first would
    // empty the outside folder.
    std::filesystem::create_directory_symlink(outside, pc("tree/out"));
    std::filesystem::create_symlink(outside / "secret.txt", pc("tree/file"));
    EXPECT_EQ(fls_delete(path("\\\\fls0\\tree").c_str()), FLS_OK);
    EXPECT_FALSE(std::filesystem::exists(pc("tree")));
    // Nothing outside changed or appeared.
    EXPECT_EQ(fls_delete(path("\\\\fls0\\link.txt").c_str()), FLS_ERR_ACCESS);
    // Named directly, an escaping link cannot be deleted through the interface, unlike the links
    // inside the deleted folder above. The test removes link.txt itself, and
    // std::filesystem::remove takes away the link and not its target.
    EXPECT_EQ(fls_delete(path("\\\\fls0\\linkdir").c_str()), FLS_ERR_ACCESS);
    std::filesystem::remove(pc("link.txt"));
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(outside)) {
        names.insert(entry.path().filename().string());
    }
    EXPECT_EQ(names, std::set<std::string>{"secret.txt"});
    // The flash folder lies two levels below the base, so "../../" reaches the outside folder.
    // This works because get() joins the text to the PC path without the checks of the interface.
    EXPECT_EQ(get("../../outside/secret.txt"), "secret");
    EXPECT_EQ(get("inside.txt"), "in");

    // A link that stays inside is followed.
    const FlsHandle handle = fls_open(path("\\\\fls0\\good_link.txt").c_str(), 1);
    ASSERT_GE(handle, 0);
    // The size is that of the target, whose contents "in" are 2 bytes long, and not that of the
    // link.
    EXPECT_EQ(fls_size(handle), 2);
    EXPECT_EQ(fls_close(handle), FLS_OK);
    // The search lists neither the escaping links nor the dangling one.
    const std::vector<std::string> listed = listing("\\\\fls0\\*.*");
    EXPECT_EQ(listed, (std::vector<std::string>{".", "..", "good_link.txt", "inside.txt"}));
}

// Checks the length limits at three places: the path as given, a buffer without an end, and the
// full PC path after the root is put in front.
TEST_F(FlsFiles, LongPathsAreRefusedBeforeMapping) {
    const std::string rest(FLS_PATH_BUFFER - 7, 'a');  // 266 characters in all
    const FlsWidePath p("\\\\fls0\\" + rest);
    // The prefix "\\\\fls0\\" has 7 characters, so the path is exactly as long as a whole buffer
    // and leaves no place for the end mark. If this did not hold, the refusals below could have
    // another cause.
    ASSERT_EQ(p.size(), static_cast<size_t>(FLS_PATH_BUFFER));
    EXPECT_EQ(fls_open(p.c_str(), 1), FLS_ERR_BAD_PATH);
    EXPECT_EQ(fls_info(p.c_str(), nullptr), FLS_ERR_BAD_PATH);
    EXPECT_EQ(fls_create(p.c_str(), nullptr, 1), FLS_ERR_BAD_PATH);
    EXPECT_EQ(fls_delete(p.c_str()), FLS_ERR_BAD_PATH);
    EXPECT_EQ(fls_rename(p.c_str(), path("\\\\fls0\\a").c_str()), FLS_ERR_BAD_PATH);
    EXPECT_EQ(fls_host_room(p.c_str(), 1), FLS_ERR_BAD_PATH);
    // The access-rights call reports no error codes here; an unusable path has the answer 0,
    // meaning no rights.
    EXPECT_EQ(fls_access_rights(p.c_str()), 0);
    FlsSearch search = 0;
    EXPECT_EQ(fls_find_first(p.c_str(), &search, nullptr, nullptr), FLS_ERR_BAD_PATH);
    // A buffer without any end mark is read no further than a whole path buffer.
    std::vector<FlsChar> unended(FLS_PATH_BUFFER, 'a');
    EXPECT_EQ(fls_open(unended.data(), 1), FLS_ERR_BAD_PATH);
    // The root and the rest together: just fits, one more byte does not.
    std::string root = flash_.string() + "/";
    // The characters left for the part below the root. They depend on the temporary folder of the
    // machine, so they are worked out at run time.
    const size_t room = FLS_HOST_PATH_MAX - root.size();
    // The subtraction below is unsigned: with a folder name of 100 characters and one separator, a
    // room of less than 101 would wrap round to a huge length. The check leaves a margin above
    // that.
    ASSERT_GT(room, 120u);
    const std::string folder(100, 'f');
    ASSERT_EQ(fls_create(path("\\\\fls0\\" + folder).c_str(), nullptr, 5), FLS_OK);
    // 100 characters of folder, 1 separator and room - 101 characters of file name add up to
    // exactly the room, so this path just fits and the one with "d" added is one too long.
    const std::string fits = folder + "\\" + std::string(room - folder.size() - 1, 'c');
    EXPECT_EQ(fls_create(path("\\\\fls0\\" + fits).c_str(), nullptr, 1), FLS_OK);
    EXPECT_EQ(fls_create(path("\\\\fls0\\" + fits + "d").c_str(), nullptr, 1), FLS_ERR_BAD_PATH);
}

TEST_F(FlsFiles, InformationOnFilesAndFolders) {
    ASSERT_EQ(fls_create(path("\\\\fls0\\@MainMem").c_str(), nullptr, FLS_CREATE_FOLDER), FLS_OK);
    FlsFileInfo info{};
    ASSERT_EQ(fls_info(path("\\\\fls0\\@MainMem").c_str(), &info), FLS_OK);
    EXPECT_EQ(info.type_word, 0);
    // A folder reports the size of one 4096-byte cluster even when it is empty, which matches what
    // it costs in the free-space count.
    EXPECT_EQ(info.size, 4096u);
    EXPECT_EQ(info.marker, FLS_INFO_MARKER);
    EXPECT_EQ(info.tag, FLS_INFO_TAG);
    // The file is put there on the PC side, past the interface, and must still be found. Its size
    // is given in exact bytes, 77, and is not rounded up to clusters.
    put("@MainMem/SETUP.jm3", std::string(77, 'x'));
    ASSERT_EQ(fls_info(path("\\\\fls0\\@MainMem\\SETUP.jm3").c_str(), &info), FLS_OK);
    EXPECT_EQ(info.type_word, FLS_TYPE_MEMORY);
    EXPECT_EQ(info.size, 77u);
    EXPECT_EQ(info.size_again, 77u);
    ASSERT_EQ(fls_info(path("\\\\fls0\\").c_str(), &info), FLS_OK);
    EXPECT_EQ(info.type_word, FLS_TYPE_FOLDER);
    // The file is empty, so its kind can come only from the ending of its name.
    put("x.jl3", "");
    ASSERT_EQ(fls_info(path("\\\\fls0\\x.jl3").c_str(), &info), FLS_OK);
    EXPECT_EQ(info.type_word, FLS_TYPE_LANGUAGE);
}

TEST_F(FlsFiles, SearchesListAndDescribeEntries) {
    put("B.jq3", "12345");
    put("a.jm3", "1");
    put(".hidden", "");
    put("sub/z.ja3", "");
    // The bytes spell "AB", then 0x80, then "C.txt". The "C" is written as an escape too, since a
    // plain one would be read as a further digit of \x80.
    put("\x41\x42\x80\x43.txt", "");  // a name with a byte above 0x7E
    std::filesystem::create_directories(pc("Folder"));

    FlsSearch search = 0;
    FlsChar name[FLS_PATH_BUFFER];
    FlsFileInfo info{};
    ASSERT_EQ(fls_find_first(path("\\\\fls0\\*.*").c_str(), &search, name, &info), FLS_OK);
    std::vector<std::pair<std::string, FlsFileInfo>> entries;
    do {
        // Both the name and the information are copied, because the next call writes into the same
        // two variables.
        entries.emplace_back(narrow(name), info);
    } while (fls_find_next(search, name, &info) == FLS_OK);
    // A search that has run out stays open: asking again gives FLS_ERR_NO_MORE, and it still has
    // to be closed once. A second close is an error.
    EXPECT_EQ(fls_find_next(search, name, &info), FLS_ERR_NO_MORE);
    EXPECT_EQ(fls_find_close(search), FLS_OK);
    EXPECT_EQ(fls_find_close(search), FLS_ERR_OTHER);

    std::vector<std::string> names;
    for (const auto& e : entries) names.push_back(e.first);
    // The two folder marks come first and the rest follows in byte order, so capitals stand before
    // small letters: "B.jq3" and "Folder" before "a.jm3". The name with byte 0x80 is listed as
    // "AB", cut before that byte.
    EXPECT_EQ(names, (std::vector<std::string>{".", "..", ".hidden", "AB", "B.jq3", "Folder",
                                               "a.jm3", "sub"}));
    EXPECT_EQ(entries[0].second.type_word, FLS_TYPE_CURRENT);
    EXPECT_EQ(entries[1].second.type_word, FLS_TYPE_PARENT);
    // The type word holds the kind and the attributes together. Here the leading point of the name
    // adds the hidden attribute to the kind.
    EXPECT_EQ(entries[2].second.type_word, FLS_TYPE_OTHER | FLS_ATTR_HIDDEN);
    EXPECT_EQ(entries[4].second.type_word, FLS_TYPE_PICTURE);
    EXPECT_EQ(entries[4].second.size, 5u);
    EXPECT_EQ(entries[4].second.size_again, 5u);
    EXPECT_EQ(entries[5].second.type_word, FLS_TYPE_FOLDER);
    EXPECT_EQ(entries[6].second.type_word, FLS_TYPE_MEMORY);

    // Patterns match without regard to case; the root-only kinds count in subfolders too.
    EXPECT_EQ(listing("\\\\fls0\\*.JQ3"), std::vector<std::string>{"B.jq3"});
    ASSERT_EQ(fls_find_first(path("\\\\fls0\\sub\\*.ja3").c_str(), &search, name, &info), FLS_OK);
    EXPECT_EQ(info.type_word, FLS_TYPE_ADDIN);
    EXPECT_EQ(fls_find_close(search), FLS_OK);
    EXPECT_EQ(fls_find_first(path("\\\\fls0\\none\\*.*").c_str(), &search, name, &info),
              FLS_ERR_NOT_FOUND);
    // The handle of the previous search was still in the variable, so the failed call has to
    // replace it with -1.
    EXPECT_EQ(search, -1);
}

// Free space is counted in whole clusters of 4096 bytes. The empty folder has 16801792 bytes, or
// 4102 clusters; the 1-byte file takes one cluster and the empty subfolder another.
TEST_F(FlsFiles, FreeSpaceCountsClusters) {
    const FlsWidePath root("\\\\fls0\\");
    uint32_t free_bytes = 0;
    ASSERT_EQ(fls_free_space(root.c_str(), &free_bytes), FLS_OK);
    EXPECT_EQ(free_bytes, 16801792u);
    put("one.bin", "1");
    ASSERT_EQ(fls_free_space(root.c_str(), &free_bytes), FLS_OK);
    EXPECT_EQ(free_bytes, 16797696u);
    std::filesystem::create_directories(pc("empty"));
    ASSERT_EQ(fls_free_space(root.c_str(), &free_bytes), FLS_OK);
    EXPECT_EQ(free_bytes, 16797696u - 4096u);
    // 4097 bytes need two clusters, for one byte more than the first can hold. Together with the
    // cluster of the folder that makes the 3 subtracted in the next line.
    put("empty/b.bin", std::string(4097, 'b'));
    EXPECT_EQ(fls_fls0_free(), 16797696u - 3 * 4096u);

    // Full: a file of the whole free room fits only in place of an existing one.
    const int32_t rest = static_cast<int32_t>(fls_fls0_free());
    ASSERT_EQ(fls_create(path("\\\\fls0\\fill.bin").c_str(), &rest, 1), FLS_OK);
    // The free room was a whole number of clusters, so a file of that size uses up all of it, with
    // nothing lost to rounding.
    EXPECT_EQ(fls_fls0_free(), 0u);
    EXPECT_EQ(fls_free_space_ok(path("\\\\fls0\\other.bin").c_str(), 1), 0);
    // The clusters of the file to be replaced count as free. fill.bin can therefore be written
    // again at its full size, and one.bin can grow within its single cluster to 4096 bytes but not
    // to 4097.
    EXPECT_EQ(fls_free_space_ok(path("\\\\fls0\\fill.bin").c_str(), rest), 1);
    EXPECT_EQ(fls_free_space_ok(path("\\\\fls0\\one.bin").c_str(), 4096), 1);
    EXPECT_EQ(fls_free_space_ok(path("\\\\fls0\\one.bin").c_str(), 4097), 0);
    EXPECT_EQ(fls_free_space_ok(path("\\\\crd0\\x").c_str(), 1), 0);
    // The room on the PC is a separate question from the flash count, so it is still granted
    // although the flash folder is full.
    EXPECT_EQ(fls_host_room(root.c_str(), 1), FLS_OK);
}

TEST_F(FlsFiles, CreateWithSizeWritesZeros) {
    const int32_t size = 5000;
    ASSERT_EQ(fls_create(path("\\\\fls0\\z.bin").c_str(), &size, 1), FLS_OK);
    // 5000 is no multiple of the cluster size, so this also shows that the PC file gets its exact
    // length; rounding applies to the space count only.
    EXPECT_EQ(get("z.bin"), std::string(5000, '\0'));
    // One byte more than the whole capacity cannot fit even into an empty folder. The refusal must
    // leave no file behind, not even an empty one.
    const int32_t too_big = static_cast<int32_t>(FLS_CAPACITY) + 1;
    EXPECT_EQ(fls_create(path("\\\\fls0\\big.bin").c_str(), &too_big, 1), FLS_ERR_NO_SPACE);
    EXPECT_FALSE(std::filesystem::exists(pc("big.bin")));
}

// A failed write leaves the old file as it was and is reported.
TEST_F(FlsFiles, FailedWritesKeepTheOldFile) {
    put("keep.txt", "old contents");
    const FlsHandle handle = fls_open(path("\\\\fls0\\keep.txt").c_str(), FLS_OPEN_WRITE);
    ASSERT_GE(handle, 0);
    // This write succeeds, so the later failure meets a copy that already differs from the old
    // file. Saving that copy would leave "new contents" or a cut-off text in its place.
    EXPECT_EQ(fls_write(handle, "new", 3), 3);
    // The host refuses to let files grow past 64 bytes.
    struct rlimit old_limit {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
    // By default SIGXFSZ ends the process when a file would pass the limit. Ignored, it lets the
    // host's write call fail with an error that the interface can report.
    const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old_limit;
    // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft one
    // again afterwards without special rights.
    small.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const std::string big(100, 'b');
    // The 3 bytes already written and these 100 would make 103, above the limit of 64. The result
    // is kept and checked only after the limit and the signal handler are back, so that they do
    // not affect the output of the test.
    const int32_t written = fls_write(handle, big.data(), static_cast<int32_t>(big.size()));
    setrlimit(RLIMIT_FSIZE, &old_limit);
    std::signal(SIGXFSZ, old_handler);
    EXPECT_EQ(written, FLS_ERR_NO_SPACE);
    // The limit is gone by now, yet the close still fails: the handle remembers the failed write,
    // and the copy is thrown away instead of replacing the file.
    EXPECT_EQ(fls_close(handle), FLS_ERR_NO_SPACE);
    EXPECT_EQ(get("keep.txt"), "old contents");
    // No temporary copy is left behind.
    std::vector<std::string> left;
    // The folder is read directly and not with listing(), because the search of the interface
    // hides such copies and could not show one left behind.
    for (const auto& e : std::filesystem::directory_iterator(flash_)) {
        left.push_back(e.path().filename().string());
    }
    EXPECT_EQ(left, std::vector<std::string>{"keep.txt"});
}

TEST_F(FlsFiles, OpenWriteHandlesShareOneCopyAndLockTheFile) {
    put("w.txt", "abcdef");
    const FlsHandle first = fls_open(path("\\\\fls0\\w.txt").c_str(), FLS_OPEN_WRITE);
    const FlsHandle second = fls_open(path("\\\\fls0\\w.txt").c_str(), FLS_OPEN_READ_WRITE);
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
    // Written through the first handle and read through the second before either is closed, which
    // works only if both use the same copy.
    EXPECT_EQ(fls_write(first, "X", 1), 1);
    char buffer[6];
    EXPECT_EQ(fls_read(second, 0, buffer, 6), 6);
    EXPECT_EQ(std::string(buffer, 6), "Xbcdef");
    EXPECT_EQ(fls_delete(path("\\\\fls0\\w.txt").c_str()), FLS_ERR_ACCESS);
    EXPECT_EQ(fls_rename(path("\\\\fls0\\w.txt").c_str(), path("\\\\fls0\\v.txt").c_str()),
              FLS_ERR_ACCESS);
    // The search does not show the copy.
    EXPECT_EQ(listing("\\\\fls0\\*.*"), (std::vector<std::string>{".", "..", "w.txt"}));
    // The file is replaced when the last of its write handles is closed. Until then a delete or a
    // rename is refused, because the close still needs the file under its name; the final delete
    // shows that the lock is gone.
    EXPECT_EQ(fls_close(first), FLS_OK);
    EXPECT_EQ(get("w.txt"), "abcdef");  // the second handle still holds the copy
    EXPECT_EQ(fls_close(second), FLS_OK);
    EXPECT_EQ(get("w.txt"), "Xbcdef");
    EXPECT_EQ(fls_delete(path("\\\\fls0\\w.txt").c_str()), FLS_OK);
}

TEST_F(FlsFiles, DeletingFoldersAndReadOnlyFiles) {
    put("tree/a.txt", "a");
    put("tree/sub/b.txt", "b");
    put("tree/sub/deeper/c.txt", "c");
    EXPECT_EQ(fls_delete(path("\\\\fls0\\tree").c_str()), FLS_OK);
    EXPECT_FALSE(std::filesystem::exists(pc("tree")));

    put("ro.txt", "r");
    // Replaces all permissions, so nobody has the right to write, and the search reports the file
    // as read-only.
    std::filesystem::permissions(
        pc("ro.txt"), std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
    FlsSearch search = 0;
    FlsFileInfo info{};
    // A plain name is a valid pattern that matches just that file, and the name buffer may be null
    // when only the information is wanted.
    ASSERT_EQ(fls_find_first(path("\\\\fls0\\ro.txt").c_str(), &search, nullptr, &info), FLS_OK);
    EXPECT_EQ(info.type_word, FLS_TYPE_OTHER | FLS_ATTR_READ_ONLY);
    EXPECT_EQ(fls_find_close(search), FLS_OK);
    // The fixture sets fls_keep_readonly to 1, which protects such files from deletion. Setting it
    // to 0 lifts the protection; it is shared by the whole program, so TearDown puts it back.
    EXPECT_EQ(fls_delete(path("\\\\fls0\\ro.txt").c_str()), FLS_ERR_ACCESS);
    EXPECT_TRUE(std::filesystem::exists(pc("ro.txt")));
    fls_keep_readonly = 0;
    EXPECT_EQ(fls_delete(path("\\\\fls0\\ro.txt").c_str()), FLS_OK);
    EXPECT_FALSE(std::filesystem::exists(pc("ro.txt")));
}

TEST_F(FlsFiles, CopyingFilesPatternsAndFolders) {
    put("src/a.txt", "A");
    put("src/b.dat", "BB");
    put("src/inner/c.txt", "C");
    put("dst/b.dat", "old");
    // This folder has the name of a file in src, and dst already holds an old b.dat, so the copy
    // below has to deal with both kinds of clash.
    ASSERT_EQ(fls_create(path("\\\\fls0\\dst\\a.txt").c_str(), nullptr, FLS_CREATE_FOLDER),
              FLS_OK);  // a folder where a file will go is replaced

    // A folder: its files, not its subfolders.
    EXPECT_EQ(fls_copy(path("\\\\fls0\\src").c_str(), path("\\\\fls0\\dst").c_str()), 0);
    EXPECT_EQ(get("dst/a.txt"), "A");
    EXPECT_EQ(get("dst/b.dat"), "BB");
    EXPECT_FALSE(std::filesystem::exists(pc("dst/inner")));
    // A target folder that cannot be made: nothing copied, and the failure is reported.
    EXPECT_EQ(fls_copy(path("\\\\fls0\\src").c_str(), path("\\\\fls0\\no\\dst").c_str()),
              FLS_ERR_BAD_PATH);
    EXPECT_FALSE(std::filesystem::exists(pc("no")));

    // A pattern.
    EXPECT_EQ(fls_copy(path("\\\\fls0\\src\\*.txt").c_str(), path("\\\\fls0\\p").c_str()), 1);
    // Unlike the copy of a whole folder, a pattern does not make its target: the copy above
    // returned 1 while p was missing. With p in place the same call returns 0, as does a pattern
    // that matches nothing.
    ASSERT_EQ(fls_create(path("\\\\fls0\\p").c_str(), nullptr, FLS_CREATE_FOLDER), FLS_OK);
    EXPECT_EQ(fls_copy(path("\\\\fls0\\src\\*.txt").c_str(), path("\\\\fls0\\p").c_str()), 0);
    EXPECT_EQ(get("p/a.txt"), "A");
    EXPECT_FALSE(std::filesystem::exists(pc("p/b.dat")));
    EXPECT_EQ(fls_copy(path("\\\\fls0\\src\\*.zz").c_str(), path("\\\\fls0\\p").c_str()), 0);

    // A file: to a name with a point, or into a folder.
    EXPECT_EQ(fls_copy(path("\\\\fls0\\src\\a.txt").c_str(), path("\\\\fls0\\copy.txt").c_str()),
              0);
    EXPECT_EQ(get("copy.txt"), "A");
    // The target has no point and names an existing folder, so the file goes into it under its own
    // name.
    EXPECT_EQ(fls_copy(path("\\\\fls0\\src\\b.dat").c_str(), path("\\\\fls0\\p").c_str()), 0);
    EXPECT_EQ(get("p/b.dat"), "BB");
    EXPECT_EQ(fls_copy(path("\\\\fls0\\src\\a.txt").c_str(), path("\\\\fls0\\p\\*.txt").c_str()),
              FLS_ERR_BAD_PATH);
    EXPECT_EQ(fls_copy(path("\\\\fls0\\none").c_str(), path("\\\\fls0\\p").c_str()),
              FLS_ERR_NOT_FOUND);

    FlsChar name[FLS_PATH_BUFFER];
    // An empty name asks for the first subfolder, and each further call passes the name found
    // last. Files such as copy.txt are skipped.
    ASSERT_EQ(fls_next_subfolder(path("\\\\fls0").c_str(), path("").c_str(), name), 0);
    EXPECT_EQ(narrow(name), "dst");
    // The same buffer is both the previous name and the result, so the function must be done with
    // the old name before it writes the new one.
    ASSERT_EQ(fls_next_subfolder(path("\\\\fls0").c_str(), name, name), 0);
    EXPECT_EQ(narrow(name), "p");
    ASSERT_EQ(fls_next_subfolder(path("\\\\fls0").c_str(), name, name), 0);
    EXPECT_EQ(narrow(name), "src");
    // 1 means that there is no further subfolder. A missing folder gives the same answer, so a
    // caller cannot tell the two apart by it.
    EXPECT_EQ(fls_next_subfolder(path("\\\\fls0").c_str(), name, name), 1);
    EXPECT_EQ(fls_next_subfolder(path("\\\\fls0\\none").c_str(), path("").c_str(), name), 1);
}

// Opening a file of _chkFdr for writing first saves it under the same name in _tmpFdr. The backup
// is made once, so it keeps the state before the first change.
TEST_F(FlsFiles, CheckFolderKeepsOneBackupCopy) {
    put("_chkFdr/lang.jl3", "v1");
    const FlsWidePath file("\\\\fls0\\_chkFdr\\lang.jl3");
    FlsHandle handle = fls_open(file.c_str(), FLS_OPEN_WRITE);
    ASSERT_GE(handle, 0);
    EXPECT_EQ(fls_write(handle, "v2", 2), 2);
    EXPECT_EQ(fls_close(handle), FLS_OK);
    EXPECT_EQ(get("_tmpFdr/lang.jl3"), "v1");
    // Making the backup folder also makes its whole set of subfolders, although only one file was
    // saved.
    for (const char* sub :
         {"1Pict", "2Txt", "3CSV", "4Memory", "5Others", "ATypePict", "BTypePict"}) {
        EXPECT_TRUE(std::filesystem::is_directory(pc(std::string("_tmpFdr/") + sub))) << sub;
    }
    // The next time nothing is copied; reading never copies.
    handle = fls_open(file.c_str(), FLS_OPEN_READ_WRITE);
    ASSERT_GE(handle, 0);
    // By now the file holds "v2". If this opening made a backup again, "v1" would be overwritten
    // and the first state lost.
    EXPECT_EQ(fls_close(handle), FLS_OK);
    EXPECT_EQ(get("_tmpFdr/lang.jl3"), "v1");
    EXPECT_EQ(get("_chkFdr/lang.jl3"), "v2");
    put("_chkFdr/other.jl3", "o");
    handle = fls_open(path("\\\\fls0\\_chkFdr\\other.jl3").c_str(), FLS_OPEN_READ);
    ASSERT_GE(handle, 0);
    EXPECT_EQ(fls_close(handle), FLS_OK);
    EXPECT_FALSE(std::filesystem::exists(pc("_tmpFdr/other.jl3")));
}

TEST_F(FlsFiles, AccessRights) {
    put("file.txt", "x");
    // A missing and an existing file differ only in the bit 0x2000, whether the folder can be
    // written (0xC000 and 0xE000) or the write permission is lacking (0x5000 and 0x7000).
    EXPECT_EQ(fls_access_rights(path("\\\\fls0\\missing.txt").c_str()), 0xC000);
    EXPECT_EQ(fls_access_rights(path("\\\\fls0\\file.txt").c_str()), 0xE000);
    // The super-user may write despite the permission bits, so the checks below would fail for
    // reasons unrelated to the code. The two checks above hold for every user.
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind the super-user";
    std::filesystem::permissions(pc("file.txt"), std::filesystem::perms::owner_read);
    EXPECT_EQ(fls_access_rights(path("\\\\fls0\\file.txt").c_str()), 0xF000 & ~0x8000);
    // Without the write permission the folder can still be searched, but no file can be made in
    // it, which changes the answer for a missing name from 0xC000 to 0x5000.
    std::filesystem::permissions(
        flash_, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    EXPECT_EQ(fls_access_rights(path("\\\\fls0\\missing.txt").c_str()), 0x5000);
}

TEST_F(FlsFiles, OptimisationShowsAFullBar) {
    // The lambda captures nothing, so that it can serve as a plain callback, and it can use this
    // vector only because it is static. A static vector outlives the test, so it is cleared in
    // case the test is repeated in one run.
    static std::vector<std::pair<uint32_t, uint32_t>> shown;
    shown.clear();
    EXPECT_EQ(fls_optimize(path("\\\\fls0\\").c_str(),
                           [](uint32_t c, uint32_t t) { shown.emplace_back(c, t); }),
              0);
    // The bar goes from 0 of 1 to 1 of 1, and a last call passes a total of 0, so a callback must
    // not divide by its second value.
    EXPECT_EQ(shown, (std::vector<std::pair<uint32_t, uint32_t>>{{0, 1}, {1, 1}, {1, 0}}));
}

TEST_F(FlsFiles, DeletingTheHostFilesKeepsFolders) {
    put("a.txt", "");
    put("b.jm3", "");
    put("dir/c.txt", "");
    // Only files directly in the root go, whatever their kind. Subfolders stay together with their
    // contents.
    EXPECT_EQ(fls_delete_host_files(), FLS_OK);
    EXPECT_EQ(listing("\\\\fls0\\*.*"), (std::vector<std::string>{".", "..", "dir"}));
    EXPECT_EQ(get("dir/c.txt"), "");
    // get() returns an empty string for a missing file as well, so only this line proves that the
    // empty c.txt is still there.
    EXPECT_TRUE(std::filesystem::exists(pc("dir/c.txt")));
}

TEST_F(FlsFiles, NotebookWorkFile) {
    EXPECT_EQ(fls_workfile_exists(), 0);
    EXPECT_GT(fls_workfile_reset(), 0);  // made empty: the handle value of its opening
    EXPECT_EQ(fls_workfile_exists(), 1);
    EXPECT_EQ(get("FOLVWORK.tmp"), "");
    // The arguments are the data, the length and the offset. Writing 3 bytes at offset 10 of the
    // empty file fills the gap with zeros and makes it 13 bytes long; a negative offset writes
    // nothing and returns 0.
    EXPECT_EQ(fls_workfile_write("abc", 3, 10), 3);
    EXPECT_EQ(fls_workfile_write("abc", 3, -1), 0);
    char buffer[4] = {};
    // Reading takes the offset first. From 11 only 2 of the 13 bytes remain, so 2 is returned
    // although 4 were asked for.
    EXPECT_EQ(fls_workfile_read(11, buffer, 4), 2);
    EXPECT_EQ(std::string(buffer, 2), "bc");
    EXPECT_EQ(get("FOLVWORK.tmp"), std::string(10, '\0') + "abc");

    // With the file already there, the reset returns FLS_OK instead of a handle value and leaves
    // 64 zero bytes. The 50 bytes of "w" show that the old contents are cleared and that the
    // length does not depend on the old one.
    put("FOLVWORK.tmp", std::string(50, 'w'));
    EXPECT_EQ(fls_workfile_reset(), FLS_OK);
    EXPECT_EQ(get("FOLVWORK.tmp"), std::string(64, '\0'));
}

}  // namespace
