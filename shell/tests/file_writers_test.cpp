// Every writer of the program's files goes through the one checked opener: with a link planted
// at the name it writes (to a file outside the user folder, or dangling) or at a folder on the
// way (to a folder outside), the link's target is left untouched and nothing appears outside.
// Each writer also writes its file where no link stands, so a writer that writes nothing at all
// does not pass.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "appmgr/keylog_names.h"
#include "base/headless_host.h"
#include "devtools/evaltool/eval_tool.h"
#include "devtools/evaltool/key_recorder.h"
#include "devtools/keylog/key_log.h"
#include "platform/profile.h"
#include "shell/keylog_files.h"
#include "shell/mcs_dump.h"
#include "shell/message_check.h"
#include "shell/settings_files.h"
#include "shell/shell_folders.h"
#include "storage/files/fls_folder.h"
#include "storage/files/fls_wpath.h"
#include "storage/memfile/mainmem_image.h"
#include "testsupport/calc_state.h"
#include "testsupport/text_files.h"

namespace {

namespace fs = std::filesystem;

// An evaluation tool's owner that presses nothing: the run's set-up and first step are enough
// to open the played log's companions.
class SilentOwner final : public EvalToolOwner {
  public:
    explicit SilentOwner(fs::path folder) : folder_(std::move(folder)) {}
    void eval_send_key(const uint8_t*, size_t) override {}
    void eval_next_log(const fs::path&) override {}
    void eval_open_report(const fs::path&) override {}
    void eval_sleep_ms(uint32_t) override {}
    fs::path eval_user_folder() override { return folder_; }
    void eval_run_ended(int) override {}

  private:
    fs::path folder_;
};

int32_t no_counts(int, int32_t n) {
    return n < 3 ? 0 : -1;
}

struct Writer {
    const char* what;
    fs::path name;    // the file it writes, in the user folder
    fs::path folder;  // a folder on the way below its root; empty when the file lies in its root
    std::function<void(const fs::path& user)> write;
};

std::vector<Writer> writers() {
    const fs::path flash(SHELL_FLASH_FOLDER);
    const fs::path backup(SHELL_BACKUP_FOLDER);
    return {
        {"the key-name file", fs::path(SHELL_KEYLOG_FOLDER) / APP_KEY_NAME_FILE,
         SHELL_KEYLOG_FOLDER,
         [](const fs::path& user) {
             std::string refusal;
             (void)shell_keylog_key_file(user, &refusal);
         }},
        {"a recorded key log", fs::path(SHELL_KEYLOG_FOLDER) / "t.log", SHELL_KEYLOG_FOLDER,
         [](const fs::path& user) {
             std::string log = (user / SHELL_KEYLOG_FOLDER / "t.log").string();
             (void)keylog_control(log.data(), KEYLOG_OPEN);
             keylog_write_checkpoint(1);
             (void)keylog_control(nullptr, KEYLOG_CLOSE);
         }},
        {"a recording's checkpoint file", fs::path(SHELL_KEYLOG_FOLDER) / "r.zri",
         SHELL_KEYLOG_FOLDER,
         [](const fs::path& user) {
             KeyLogRecorder recorder;
             if (recorder.Start(user, user / SHELL_KEYLOG_FOLDER / "r.log", {})) {
                 // A screen packet of four bytes of pixels: the file then holds a record.
                 const uint8_t screen[] = {13, '0', '0', '0', '0', '4', '3', 1, 2, 3, 4, 0, 0};
                 (void)recorder.OnPacket(screen, sizeof screen);
             }
             (void)recorder.Stop();
         }},
        {"the conversion result file", fs::path(SHELL_KEYLOG_FOLDER) / SHELL_CONVERSION_RESULT,
         SHELL_KEYLOG_FOLDER,
         [](const fs::path& user) {
             (void)shell_append_conversion_result(user, user / SHELL_KEYLOG_FOLDER, "report", true,
                                                  1);
         }},
        {"the evaluation tool's result log", fs::path(SHELL_KEYLOG_FOLDER) / "p.txt",
         SHELL_KEYLOG_FOLDER,
         [](const fs::path& user) {
             // The played log lies beside its companions; where a link stands at its folder it
             // lies outside, and the tool refuses it.
             if (!fs::is_symlink(user / SHELL_KEYLOG_FOLDER)) {
                 write_file(user / SHELL_KEYLOG_FOLDER / "p.log", "EXE\r\n");
             }
             write_file(user / "names.keys", "32\tEXE\r\n");
             SilentOwner owner(user);
             const std::unique_ptr<EvaluationTool> tool = evaltool_create(&owner);
             KeyLogFileSet files;
             files.key_names = user / "names.keys";
             files.entry = user / SHELL_KEYLOG_FOLDER / "p.log";
             evaltool_set_settings(KeyLogConvertSettings{}, files, *tool);
             (void)evaltool_run_playback(*tool);
             evaltool_destroy(*tool);
         }},
        {"the use counts",
         "Message使用番号.txt",
         {},
         [](const fs::path& user) { (void)shell_write_use_counts(user, "Message", no_counts); }},
        {"the message check's play list",
         fs::path(MSGCHECK_FOLDER) / MSGCHECK_MESSAGE_FOLDER / MSGCHECK_WORK_LIST, MSGCHECK_FOLDER,
         [](const fs::path& user) {
             const MessageCheckTable table(MSGCHECK_MODE_MESSAGE, user);
             fs::path list;
             (void)table.WriteWorkList(user / "a.log", &list);
         }},
        {"a Python item dump", flash / "outMCS" / "ab.py", flash / "outMCS",
         [](const fs::path& user) {
             const uint8_t bytes[] = {'a', 'b'};
             shell_mcs_dump_into(user / SHELL_FLASH_FOLDER, user / SHELL_FLASH_FOLDER / "outMCS",
                                 "ab.py", bytes, sizeof bytes);
         }},
        {"a file of the storage memory", flash / "DATA" / "a.txt", flash / "DATA",
         [](const fs::path&) {
             const int32_t size = 4;
             (void)fls_create(FlsWidePath("\\\\fls0\\DATA\\a.txt").c_str(), &size, 1);
         }},
        {"the main-memory image",
         backup / MEMFILE_IMAGE_NAME,
         {},
         [](const fs::path& user) {
             (void)memfile_image_save(user / SHELL_BACKUP_FOLDER / MEMFILE_IMAGE_NAME);
         }},
        {"a settings file",
         backup / SHELL_APPDATA_FILE,
         {},
         [](const fs::path& user) {
             (void)shell_appdata_int(user / SHELL_BACKUP_FOLDER, "FLANG", 2, true, 0);
         }},
    };
}

class FileWriters : public ::testing::Test {
  protected:
    void SetUp() override {
        char name[] = "/tmp/qel_writers_XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        base_ = name;
        reset_calculator_state();
    }
    void TearDown() override {
        keylog_reset();
        if (host_) host_->detach();
        host_.reset();
        fs::remove_all(base_);
    }

    // A fresh user folder with its storage folders, behind a headless host, and a folder
    // outside it holding one file.
    fs::path fresh_user(const std::string& label) {
        if (host_) host_->detach();
        host_.reset();
        const fs::path user = base_ / label / "Qel";
        fs::create_directories(user / SHELL_FLASH_FOLDER);
        fs::create_directories(user / SHELL_BACKUP_FOLDER);
        fs::create_directories(outside(label));
        write_file(outside(label) / "victim", "victim");
        host_ = std::make_unique<HeadlessHost>(user);
        host_->attach();
        return user;
    }
    fs::path outside(const std::string& label) const { return base_ / label / "outside"; }

    // What lies in the folder outside: only the victim, as it was.
    void expect_untouched(const std::string& label) const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(outside(label))) {
            names.insert(entry.path().filename().string());
        }
        EXPECT_EQ(names, std::set<std::string>{"victim"});
        EXPECT_EQ(read_file(outside(label) / "victim"), "victim");
    }

    fs::path base_;
    std::unique_ptr<HeadlessHost> host_;
};

TEST_F(FileWriters, NoWriterFollowsALinkAtItsNameOrOnItsWay) {
    int label = 0;
    for (const Writer& w : writers()) {
        SCOPED_TRACE(w.what);
        {
            // Where no link stands the file is written.
            const fs::path user = fresh_user(std::to_string(label++));
            fs::create_directories((user / w.name).parent_path());
            w.write(user);
            EXPECT_TRUE(fs::is_regular_file(user / w.name)) << "nothing written";
        }
        const struct {
            const char* planted;
            bool at_folder;
            bool dangling;
        } plants[] = {
            {"a link at the name", false, false},
            {"a dangling link at the name", false, true},
            {"a link at a folder on the way", true, false},
        };
        for (const auto& plant : plants) {
            if (plant.at_folder && w.folder.empty()) continue;
            SCOPED_TRACE(plant.planted);
            const std::string here = std::to_string(label++);
            const fs::path user = fresh_user(here);
            fs::create_directories((user / w.name).parent_path());
            if (plant.at_folder) {
                fs::remove_all(user / w.folder);
                fs::create_directory_symlink(outside(here), user / w.folder);
            } else {
                fs::create_symlink(outside(here) / (plant.dangling ? "made" : "victim"),
                                   user / w.name);
            }
            w.write(user);
            expect_untouched(here);
        }
    }
}

}  // namespace
