// The pictures of the guide (docs/guide.md) and the walk of its first jobs. For every application
// of the main menu: its first screen as a new user meets it, drawn by the headless calculator and
// written as a 384 x 216 PNG named after the application's English name ("geometry.png",
// "3d-graph.png"); then the first job the guide gives it, typed key by key as the guide says,
// each step checked against a text its screen must draw, the function-key labels it must show or
// the file it must leave in the storage memory. Each application starts on a calculator
// of its own over a fresh user folder, in the general model (English) with every optional
// application on, so that no picture shows what another application left behind. TEST MODE,
// which no menu cell opens, comes last as "test-mode.png".
//
// Usage: guide_pictures [FOLDER [STEPS]]   (FOLDER default: docs/pictures)
// STEPS, when given, receives the screen after every step of the walks ("9-geom-3.png": job 9,
// step 3), for review. The answer is 1 when a picture could not be made or a step did not reach
// the screen the guide describes (the step, and the texts its screen drew, go to the error
// output): ctest runs it into the build folder, so that the guide's steps are checked whenever a
// screen changes. Run it on docs/pictures when a first screen changes.
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "appmgr/app_table.h"
#include "base/display.h"
#include "base/key_queue.h"
#include "base/system_state.h"
#include "storage/app_folders.h"
#include "storage/graph/graph_funcs.h"
#include "storage/graph/testmode_access.h"
#include "sysui/fkey_menu.h"
#include "sysui/messages.h"
#include "sysui/text.h"
#include "testsupport/calc_state.h"
#include "testsupport/headless_calc.h"
#include "testsupport/key_script.h"
#include "testsupport/launcher_view.h"

namespace {

namespace fs = std::filesystem;

// One step of a first job: face keys by name (key_names.h) and then characters as the PC
// keyboard types them, and what the screen must show afterwards: a text drawn since the step
// began (shows: part of one drawn text, in the calculator's character codes), or, where the
// screen shows no text of its own, a condition of the calculator (holds, read while it is idle).
struct GuideStep {
    const char* keys;
    const char* chars;
    const char* shows;
    std::function<bool()> holds = {};
};

// A first job of the guide: the application (its folder), the model it runs in and its steps.
struct GuideJob {
    const char* folder;
    const char* section;
    std::vector<GuideStep> steps;
    int model = MODEL_GENERAL;
};

bool in_main_menu() {
    return launcher_in_menu() == 1;
}

bool running(const char* folder) {
    return launcher_in_menu() == 0 && launcher_app_is(folder) == 1;
}

// The storage memory of the calculator that walks (its user folder's FLASH_Folder).
fs::path walking_storage;

// A condition: the storage memory holds a file of that name (in any folder), as the PC sees it.
std::function<bool()> stored(const char* name) {
    return [name] {
        std::error_code error;
        for (fs::recursive_directory_iterator it(walking_storage, error), end; !error && it != end;
             it.increment(error)) {
            if (it->path().filename() == name) return true;
        }
        return false;
    };
}

// Whether a text drawn since the audit began contains wanted: one text as drawn, or the texts
// drawn on one row read from left to right (screens that draw their lines a character at a
// time), the last drawn at each place.
bool drawn(const char* wanted) {
    if (wanted[0] == 0) return true;
    std::map<int, std::map<int, std::string>> rows;
    for (int32_t i = 0; i < text_audit_count(); ++i) {
        const TextAuditNote* note = text_audit_note(i);
        const char* text = reinterpret_cast<const char*>(note->text);
        if (std::strstr(text, wanted) != nullptr) return true;
        rows[note->y][note->x] = text;
    }
    for (const auto& [y, row] : rows) {
        std::string line;
        for (const auto& [x, text] : row) line += text;
        if (line.find(wanted) != std::string::npos) return true;
    }
    return false;
}

// Whether function key slot (0 for F1) shows the label of caption, as the bar draws it: every
// pixel of the label inked where the caption's picture is.
bool label_reads(int32_t slot, const char* caption) {
    uint8_t picture[FKEY_LABEL_BYTES] = {};
    fkey_label_render(caption, picture);
    const uint16_t paper = disp_palette_color(COLOR_WHITE);
    for (int32_t y = 0; y < FKEY_LABEL_HEIGHT; ++y) {
        for (int32_t x = 0; x < FKEY_LABEL_WIDTH; ++x) {
            const bool ink = (picture[y * (FKEY_LABEL_WIDTH / 8) + x / 8] >> (7 - x % 8) & 1) != 0;
            const uint16_t pixel = disp_get_pixel_screen(DISP_STATUS_ROWS + FKEY_BAR_CONTENT_Y + y,
                                                         FKEY_LABEL_WIDTH * slot + x);
            if (ink != (pixel != paper)) return false;
        }
    }
    return true;
}

// A condition: the labels of the bar from F1 on, "" for a slot not checked.
std::function<bool()> labels(std::vector<const char*> captions) {
    return [captions] {
        for (size_t slot = 0; slot < captions.size(); ++slot) {
            if (captions[slot][0] != 0 &&
                !label_reads(static_cast<int32_t>(slot), captions[slot])) {
                return false;
            }
        }
        return true;
    };
}

void print_drawn() {
    for (int32_t i = 0; i < text_audit_count(); ++i) {
        const TextAuditNote* note = text_audit_note(i);
        std::fprintf(stderr, "    (%d,%d) \"%s\"\n", note->x, note->y,
                     reinterpret_cast<const char*>(note->text));
    }
}

// The caption "SAVE•AS" in calculator characters.
constexpr char kSaveAs[] =
    "SAVE\x80"
    "AS";

// The first jobs, in the order of the guide's sections. The texts are the screens' English
// texts as drawn; the guide says the same in its words.
std::vector<GuideJob> guide_jobs() {
    return {
        {FOLDER_RUNMAT, "Calculation", {{"1 + 2 EXE", "", "3"}}},
        // The default French model: the icon of key I, in row 5 of the 6 icon rows.
        {"",
         "Calculation, French model",
         {{"(", "", "", [] { return running(FOLDER_RUNMAT); }}},
         MODEL_FRANCE},
        {FOLDER_FOLV,
         "Notebook",
         {{"F2", "", "Folvia Name"},
          {"", "NOTE", "NOTE"},
          {"EXE", "", "", labels({"", "", "TEXT"})},
          {"F3", "", "", labels({"", "", "CALC"})},
          {"1 + 2 EXE", "", "3"},
          {"F1", "", "", labels({"SAVE"})},
          {"F1", "", "", stored("NOTE.jn3")}}},
        {FOLDER_PICTPLT, "Zurevoz Azod", {{"", "", "No Data"}, {"EXIT", "", "", in_main_menu}}},
        {FOLDER_GRAPH,
         "Graph: a picture for Zurevoz Azod, the ZOOM menu",
         {{"XTT EXE F6", "", ""},
          {"OPTN", "", "", labels({"PICTURE"})},
          {"F1", "", "", labels({"STORE", "RECALL"})},
          {"F1", "", "", labels({"PICT", kSaveAs})},
          {"F1", "", ""},
          {"1 EXE", "", "", stored("Pict01.jq3")},
          // The ZOOM menu and its second page.
          {"SHIFT F2", "", "", labels({"BOX", "FACTOR", "IN", "OUT", "AUTO"})},
          {"F6", "", "", labels({"ORIGINAL", "SQUARE", "ROUND", "INTEGER", "PREVIOUS"})},
          // Zurevoz Azod by its key (K) in the main menu: the folder Pict in its selection.
          {"MENU ,", "", "Pict", [] { return running(FOLDER_PICTPLT); }}}},
        {FOLDER_3DGRAPH,
         "3D Graph",
         {{"F3", "", "Select Template", labels({"Template", "Z=", "Param"})},
          {"F2", "", "Graph Func"},
          {"XTT EXE", "", "Z=X"},
          {"EXE", "", "3D Graph", labels({"", "", "TYPE"})}}},
        {FOLDER_SSHEET,
         "Spreadsheet",
         {{"F1", "", "", labels({"NEW", "OPEN", kSaveAs, "", "CSV"})}}},
        {FOLDER_PROBSIM,
         "Probability simulation",
         {{"F1", "", "Toss", labels({"TOSS", "+n"})},
          {"F1", "", "", labels({"TOSS", "+n", "STORE", "CLR", "TABLE", "GRAPH"})},
          {"F2", "", "Attempts"},
          {"EXIT SHIFT MENU", "", "Settings"}}},
        {FOLDER_CONICS,
         "Conics",
         {{"DOWN DOWN DOWN DOWN DOWN DOWN EXE", "", ""},
          {"3 EXE 2 EXE 0 EXE 0 EXE", "", ""},
          {"F6", "", "", labels({"", "", "", "", "G-SOLVE"})},
          {"F5", "", "", labels({"FOCUS", "X-ICEPT", "Y-ICEPT", "VERTEX", "CENTER"})},
          {"F6", "", "", labels({"ECCENT"})},
          // The first focus of an ellipse of A = 3, B = 2 lies at X = sqrt(9 - 4).
          {"F6 F1", "", "X=2.236067977"},
          {"EXIT", "", "", labels({"", "", "", "", "G-SOLVE"})},
          {"EXIT", "", "", labels({"MODIFY"})}}},
        {FOLDER_FINANCE,
         "Financial",
         {{"F1", "", "Simple Interest"},
          {"9 0 EXE 7 EXE 1 0 0 0 EXE", "", ""},
          {"F1", "", "17.26027397"}}},
        {FOLDER_GEOM,
         "Geometry",
         {{"F3", "", "Line Segment"},
          {"2", "", ""},
          {"7 EXE", "", ""},
          {"3 EXE", "", ""},
          {"EXIT", "", ""},
          {"5 EXE VARS", "", "11.0923397"},
          {"EXIT", "", ""},
          {"EXIT", "", ""}}},
        {FOLDER_PYTHON,
         "Python",
         {{"F3", "", ""},
          {"", "job", ""},
          {"EXE", "", ""},
          {"", "print(1+2)", ""},
          {"F2", "", ""},
          {"F1", "", "3", stored("job.py")}}},
        {FOLDER_RUNMAT,
         "Conversion",
         {{"OPTN F6", "", "", labels({"CONVERT"})},
          {"F1", "", "", labels({"CONV", "LENGTH"})},
          {"1 F2", "", "Length1"},
          {"DOWN EXE", "", ""},
          {"F1", "", ""},
          {"F2 EXE", "", ""},
          // 1 angstrom is 10^5 femtometres.
          {"EXE", "", "100000"}}},
        {FOLDER_TRAX4,
         "Data logger",
         {{"F1", "", ""},
          {"F1", "", ""},
          {"F2", "", ""},
          {"DOWN EXE", "", ""},
          {"EXE", "", ""},
          {"F6", "", "IS THE SENSOR CONNECTED?"},
          {"EXE", "", "Start sampling?"},
          {"EXE", "", ""}}},
        {FOLDER_ELEMORA,
         "Periodic table",
         {{"EXE", "", "1.008"},
          {"RIGHT", "", "He"},
          {"EXE", "", "Helium"},
          {"EXIT F5", "", ""},
          {"F2", "", ""},
          {"", "AU", "AU"},
          {"EXE", "", "Au"},
          {"EXIT", "", ""},
          {"EXIT", "", "Periodic Table"},
          {"DOWN EXE", "", "Physical Constants"}}},
        {FOLDER_SYSTEM,
         "Capture",
         {{"SHIFT 7", "", "Capture[1~20]"}, {"1 EXE", "", "", stored("Capt01.jq3")}}},
    };
}

// Types characters as the PC keyboard types them, one key wait each (as a person types: typed
// ahead in one batch, an input line may still lack its last character when the key queue is
// found empty).
bool type_chars(HeadlessCalculator& calc, const char* chars) {
    for (const char* c = chars; *c != 0; ++c) {
        if (!queue_char_key(static_cast<int16_t>(*c)) || !calc.wait_idle()) return false;
    }
    return true;
}

// Walks the job's steps on a calculator that shows the application's first screen; false at
// the first step that does not reach its screen.
bool walk(HeadlessCalculator& calc, const GuideJob& job, const std::string& name,
          const fs::path& steps) {
    int number = 0;
    for (const GuideStep& step : job.steps) {
        ++number;
        // A step without keys reads what the screen drew since the last step (or since the
        // application opened).
        if (step.keys[0] != 0 || step.chars[0] != 0) text_audit_start();
        const bool typed =
            (step.keys[0] == 0 || calc.type(step.keys)) && type_chars(calc, step.chars);
        text_audit_stop();
        if (!steps.empty())
            (void)calc.save_png(steps / (name + "-" + std::to_string(number) + ".png"));
        const char* fault = !typed               ? "does not end waiting for a key"
                            : !drawn(step.shows) ? "does not draw the text"
                            : step.holds && !step.holds()
                                ? "draws the text, but its labels, files or application differ"
                                : nullptr;
        if (fault != nullptr) {
            std::fprintf(
                stderr, "%s (%s): step %d (keys \"%s\", typed \"%s\", text \"%s\") %s; drawn:\n",
                name.c_str(), job.section, number, step.keys, step.chars, step.shows, fault);
            print_drawn();
            return false;
        }
    }
    return true;
}

// The English name as a file name: letters and digits in lower case, a hyphen for every run of
// other characters ("Prob Sim" -> "prob-sim").
std::string file_name_of(int message) {
    const uint8_t* text = msg_english_text(message);
    std::string name;
    bool gap = false;
    for (const uint8_t* p = text; p != nullptr && *p != 0; ++p) {
        if (std::isalnum(*p) != 0 && *p < 0x80) {
            if (gap && !name.empty()) name += '-';
            name += static_cast<char>(std::tolower(*p));
            gap = false;
        } else {
            gap = true;
        }
    }
    return name.empty() ? "application-" + std::to_string(message) : name;
}

// The keys from the main menu's first cell to entry index, then EXE.
std::string keys_to(int index) {
    std::string keys;
    for (int i = 0; i < index / 4; ++i) keys += "DOWN ";
    for (int i = 0; i < index % 4; ++i) keys += "RIGHT ";
    return keys + "EXE";
}

// A calculator of its own over a fresh user folder, in the model given (English) with the
// optional applications on (--enable); stopped and its folder removed when it goes.
class FreshCalculator {
  public:
    FreshCalculator(int model, int number)
        : user_(fs::temp_directory_path() / ("qel_guide_pictures_" + std::to_string(::getpid()) +
                                             "_" + std::to_string(number))) {
        reset_calculator_state();
        std::error_code error;
        fs::remove_all(user_, error);
        fs::create_directories(user_ / "FLASH_Folder", error);
        calc_ = std::make_unique<HeadlessCalculator>(user_);
        model_region.store(model);
        app_switch_conversion.store(1);
        started_ = calc_->start();
        walking_storage = user_ / "FLASH_Folder";
    }
    ~FreshCalculator() {
        calc_->stop();
        calc_.reset();
        std::error_code error;
        fs::remove_all(user_, error);
    }
    FreshCalculator(const FreshCalculator&) = delete;
    FreshCalculator& operator=(const FreshCalculator&) = delete;
    bool started() const { return started_; }
    HeadlessCalculator& calc() { return *calc_; }

  private:
    fs::path user_;
    std::unique_ptr<HeadlessCalculator> calc_;
    bool started_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    const fs::path folder = argc > 1 ? fs::path(argv[1]) : fs::path("docs/pictures");
    const fs::path steps = argc > 2 ? fs::path(argv[2]) : fs::path();
    std::error_code error;
    fs::create_directories(folder, error);
    if (!steps.empty()) fs::create_directories(steps, error);
    int failed = 0;
    int number = 0;
    // The first screens, and the first jobs of the applications that have one.
    const std::vector<GuideJob> jobs = guide_jobs();
    for (int index = 0;; ++index) {
        FreshCalculator fresh(MODEL_GENERAL, number++);
        if (!fresh.started()) {
            std::fprintf(stderr, "entry %d: the calculator did not start\n", index);
            return 1;
        }
        HeadlessCalculator& calc = fresh.calc();
        if (index >= app_count()) break;
        const int message = app_table_message[index];
        const std::string name = file_name_of(message);
        if (!calc.type(keys_to(index)) || launcher_app_message() != message) {
            std::fprintf(stderr, "%s: the application did not open\n", name.c_str());
            ++failed;
        } else if (!calc.save_png(folder / (name + ".png"))) {
            std::fprintf(stderr, "%s: the picture could not be written\n", name.c_str());
            ++failed;
        } else {
            std::printf("%s\n", (folder / (name + ".png")).c_str());
        }
    }
    // The walks, each on a calculator of its own from the main menu.
    for (const GuideJob& job : jobs) {
        FreshCalculator fresh(job.model, number++);
        HeadlessCalculator& calc = fresh.calc();
        std::string name = job.folder[0] == '@' ? std::string(job.folder + 1) : "menu";
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        name = std::to_string(&job - jobs.data() + 1) + "-" + name;
        bool opened = fresh.started();
        text_audit_start();
        if (opened && job.folder[0] != 0) {
            int entry = -1;
            for (int i = 0; i < app_count(); ++i) {
                if (std::strcmp(app_table[i].folder_name, job.folder) == 0) entry = i;
            }
            opened = entry >= 0 && calc.type(keys_to(entry)) && running(job.folder);
        }
        if (!opened) {
            std::fprintf(stderr, "%s (%s): the application did not open\n", name.c_str(),
                         job.section);
            ++failed;
        } else if (!walk(calc, job, name, steps)) {
            ++failed;
        }
    }
    // Last, TEST MODE: Y13 holds its access name, selected; ALPHA lock and EXE open it.
    {
        FreshCalculator fresh(MODEL_GENERAL, number++);
        HeadlessCalculator& calc = fresh.calc();
        key_queue_post_work([] {
            (void)gfunc_expr_write(reinterpret_cast<const uint8_t*>(TESTMODE_ACCESS_NAME),
                                   TESTMODE_ACCESS_FUNCTION);
            (void)gfunc_flag_set(TESTMODE_ACCESS_FUNCTION, 1, GFUNC_SELECT_GRAPH);
        });
        const fs::path picture = folder / "test-mode.png";
        const bool ready = fresh.started() && calc.wait_idle();
        if (ready) text_audit_start();
        if (!ready || !calc.type("SHIFT ALPHA EXE") || !calc.save_png(picture)) {
            std::fprintf(stderr, "test-mode: the picture could not be made\n");
            ++failed;
        } else {
            std::printf("%s\n", picture.c_str());
            // The guide's words: it opens so, and EXIT leaves it.
            const GuideJob job{
                "", "TEST MODE", {{"", "", "TEST MODE"}, {"EXIT", "", "", in_main_menu}}};
            if (!walk(calc, job, "test-mode", steps)) ++failed;
        }
    }
    return failed == 0 ? 0 : 1;
}
