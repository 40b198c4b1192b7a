// The window's own texts in the calculator's seven languages: every text in every table, really
// translated (the few words that are the same in a language are listed here by hand), with the
// inserts of the English text; the Language menu reaching all seven; the start language from the
// command line's model; and the menu, the Keyboard page and the boxes built from the tables.
#include "shell/shell_texts.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "base/system_state.h"
#include "shell/close_save.h"
#include "shell/key_legend.h"
#include "shell/keylog_files.h"
#include "shell/locale_language.h"
#include "shell/view_commands.h"
#include "shell/view_menu.h"

namespace {

constexpr int32_t ALL_LANGUAGES[] = {SHELL_LANG_ENGLISH, SHELL_LANG_FRENCH,     SHELL_LANG_GERMAN,
                                     SHELL_LANG_SPANISH, SHELL_LANG_PORTUGUESE, SHELL_LANG_ITALIAN,
                                     SHELL_LANG_CHINESE};

bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Well-formed UTF-8 (a bad \x escape in a data file cuts a character in two).
bool valid_utf8(const std::string& text) {
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const size_t length = lead < 0x80         ? 1
                              : (lead >> 5) == 6  ? 2
                              : (lead >> 4) == 14 ? 3
                              : (lead >> 3) == 30 ? 4
                                                  : 0;
        if (length == 0 || i + length > text.size()) return false;
        for (size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        }
        i += length;
    }
    return true;
}

int count_of(const std::string& text, const std::string& mark) {
    int n = 0;
    for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + 1)) ++n;
    return n;
}

TEST(ShellTexts, EveryLanguageHasEveryTextTranslatedWithTheSameInserts) {
    // Words that the language writes as English does: key caps and the like.
    const std::set<std::pair<int32_t, int32_t>> same_as_english = {
        {SHELL_TEXT_MENU_MANUAL, SHELL_LANG_SPANISH},
        {SHELL_TEXT_MENU_MANUAL, SHELL_LANG_PORTUGUESE},
        {SHELL_TEXT_ABOUT_PROMOTION, SHELL_LANG_FRENCH},
        {SHELL_TEXT_ABOUT_PROMOTION, SHELL_LANG_GERMAN},
        {SHELL_TEXT_KEY_BACKSPACE, SHELL_LANG_PORTUGUESE},
        {SHELL_TEXT_KEY_BACKSPACE, SHELL_LANG_ITALIAN},
        {SHELL_TEXT_KEY_TAB, SHELL_LANG_FRENCH},
        {SHELL_TEXT_KEY_TAB, SHELL_LANG_GERMAN},
        {SHELL_TEXT_KEY_TAB, SHELL_LANG_PORTUGUESE},
        {SHELL_TEXT_KEY_TAB, SHELL_LANG_ITALIAN},
        {SHELL_TEXT_KEY_ENTER, SHELL_LANG_PORTUGUESE},
        {SHELL_TEXT_KEY_ESCAPE, SHELL_LANG_GERMAN},
        {SHELL_TEXT_KEY_ESCAPE, SHELL_LANG_SPANISH},
        {SHELL_TEXT_KEY_ESCAPE, SHELL_LANG_PORTUGUESE},
        {SHELL_TEXT_KEY_ESCAPE, SHELL_LANG_ITALIAN},
        {SHELL_TEXT_KEY_PAGE_UP, SHELL_LANG_PORTUGUESE},
        {SHELL_TEXT_KEY_PAGE_DOWN, SHELL_LANG_PORTUGUESE},
        {SHELL_TEXT_KEY_END, SHELL_LANG_PORTUGUESE},
        {SHELL_TEXT_KEY_HOME, SHELL_LANG_PORTUGUESE},
        {SHELL_TEXT_KEY_HOME, SHELL_LANG_ITALIAN},
        {SHELL_TEXT_KEY_INSERT, SHELL_LANG_SPANISH},
        {SHELL_TEXT_KEY_INSERT, SHELL_LANG_PORTUGUESE},
        {SHELL_TEXT_KEY_DELETE, SHELL_LANG_PORTUGUESE},
        {SHELL_TEXT_ERROR_CAPTION, SHELL_LANG_SPANISH},
    };
    for (int32_t id = 0; id < SHELL_TEXT_COUNT; ++id) {
        const std::string english =
            shell_text_raw(static_cast<ShellTextId>(id), SHELL_LANG_ENGLISH);
        ASSERT_FALSE(english.empty()) << "text " << id;
        for (const int32_t language : ALL_LANGUAGES) {
            SCOPED_TRACE("text " + std::to_string(id) + ", language " + std::to_string(language));
            const std::string text = shell_text_raw(static_cast<ShellTextId>(id), language);
            ASSERT_FALSE(text.empty());
            EXPECT_TRUE(valid_utf8(text)) << text;
            EXPECT_FALSE(has(text, "\\x")) << text;
            if (language != SHELL_LANG_ENGLISH && !same_as_english.count({id, language})) {
                EXPECT_NE(text, english) << "an English text in another language's table";
            }
            for (const char* mark : {"{1}", "{2}"}) {
                EXPECT_EQ(count_of(text, mark) > 0, count_of(english, mark) > 0) << text;
            }
        }
    }
    // Past the tables: nothing, and a language outside the seven reads English.
    EXPECT_EQ(shell_text_raw(SHELL_TEXT_COUNT, SHELL_LANG_ENGLISH), "");
    EXPECT_EQ(shell_text(SHELL_TEXT_MENU_EXIT, 7), "Exit (&X)");
    EXPECT_EQ(shell_text(SHELL_TEXT_MENU_EXIT, -1), "Exit (&X)");
}

TEST(ShellTexts, InsertsGoInOnceWhereTheMarksAre) {
    EXPECT_EQ(shell_text(SHELL_TEXT_KEYLOG_OUTSIDE, SHELL_LANG_ENGLISH, "a.log", "/u"),
              "a.log cannot be played: it lies outside the user folder /u.");
    EXPECT_EQ(shell_text(SHELL_TEXT_KEYLOG_OUTSIDE, SHELL_LANG_CHINESE, "a.log", "/u"),
              "\u65E0\u6CD5\u56DE\u653E a.log\uFF1A\u5B83\u4F4D\u4E8E\u7528\u6237\u6587\u4EF6"
              "\u5939 /u \u4E4B\u5916\u3002");
    // A mark inside an insert (a folder may be called so) stays as it is.
    EXPECT_EQ(shell_text(SHELL_TEXT_KEYLOG_RECORD_FAILED, SHELL_LANG_ENGLISH, "/x/{2}", "no"),
              "The key log cannot be made: /x/{2}");
    EXPECT_EQ(shell_eval_not_written_text("/u/a.txt", SHELL_LANG_ENGLISH),
              "The evaluation tool could not write /u/a.txt (the disk may be full, or the folder "
              "read-only): the results of this run are not complete.");
    // Every place of {1}: the ALPHA letter's tooltip names it twice.
    EXPECT_EQ(shell_text(SHELL_TEXT_TOOLTIP_ALPHA_LETTER, SHELL_LANG_GERMAN, "A"),
              "ALPHA-Buchstabe A: die Taste A des PCs");
}

TEST(ShellTexts, TheLanguageMenuReachesAllSevenAndSpeaksTheChosenOne) {
    struct Case {
        int32_t command;
        int32_t language;
        const char* item;  // in the English menu
        const char* exit;  // the menu's Exit item in that language
    };
    const Case cases[] = {
        {CMD_LANGUAGE_ENGLISH, SHELL_LANG_ENGLISH, "English(&E)", "Exit (&X)"},
        {CMD_LANGUAGE_FRENCH, SHELL_LANG_FRENCH, "Fran\u00E7ais(&F)", "Quitter (&Q)"},
        {CMD_LANGUAGE_GERMAN, SHELL_LANG_GERMAN, "Deutsch(&D)", "Beenden (&B)"},
        {CMD_LANGUAGE_SPANISH, SHELL_LANG_SPANISH, "Espa\u00F1ol(&S)", "Salir (&X)"},
        {CMD_LANGUAGE_PORTUGUESE, SHELL_LANG_PORTUGUESE, "Portugu\u00EAs(&P)", "Sair (&X)"},
        {CMD_LANGUAGE_ITALIAN, SHELL_LANG_ITALIAN, "Italiano(&I)", "Esci (&X)"},
        {CMD_LANGUAGE_CHINESE, SHELL_LANG_CHINESE, "\u4E2D\u6587(&C)", "\u9000\u51FA(&X)"},
    };
    ViewMenuState state{};
    state.language = SHELL_LANG_ENGLISH;
    const std::vector<PlatformMenuItem> english = shell_view_menu(state);
    std::vector<PlatformMenuItem> languages;
    for (const PlatformMenuItem& item : english) {
        if (item.text == "Language (&L)") languages = item.submenu;
    }
    ASSERT_EQ(languages.size(), std::size(cases));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        bool listed = false;
        for (const PlatformMenuItem& item : languages) {
            if (item.id == c.command) listed = item.text == c.item;
        }
        EXPECT_TRUE(listed);
        // The command chooses the language; the menu then speaks it and marks it.
        ASSERT_EQ(shell_view_language_command(c.command), c.language);
        state.language = c.language;
        const std::vector<PlatformMenuItem> menu = shell_view_menu(state);
        EXPECT_EQ(menu.back().text, c.exit);
        for (const PlatformMenuItem& item : menu) {
            for (const PlatformMenuItem& entry : item.submenu) {
                if (shell_view_language_command(entry.id) >= 0 && entry.checked) {
                    EXPECT_EQ(entry.id, c.command);
                }
            }
        }
    }
    EXPECT_EQ(shell_view_language_command(CMD_EXIT), -1);
}

TEST(ShellTexts, TheModelOnTheCommandLineChoosesTheStartLanguages) {
    // Messages -1: the calculator's start-up takes the model's own language.
    struct Case {
        int32_t model;
        int32_t shell;
    };
    const Case cases[] = {
        {MODEL_CHINA, SHELL_LANG_CHINESE},
        {MODEL_FRANCE, SHELL_LANG_FRENCH},
        {MODEL_GENERAL, SHELL_LANG_ENGLISH},
        {MODEL_NORTH_AMERICA, SHELL_LANG_ENGLISH},
    };
    for (const Case& c : cases) {
        const ShellLanguages start = shell_start_languages(c.model);
        EXPECT_EQ(start.shell, c.shell) << c.model;
        EXPECT_EQ(start.message, -1) << c.model;
    }
    // Without a model, the desktop's.
    const ShellLanguages desktop = shell_desktop_languages();
    const ShellLanguages start = shell_start_languages(std::nullopt);
    EXPECT_EQ(start.shell, desktop.shell);
    EXPECT_EQ(start.message, desktop.message);
}

TEST(ShellTexts, TheWindowsBoxesAndPagesComeInTheChosenLanguage) {
    // Words of each language's Keyboard page, tooltips and boxes, and none of the English page.
    struct Case {
        int32_t language;
        const char* page_word;    // in the Keyboard page
        const char* delete_keys;  // the PC keys of DEL
        const char* retry;        // the failed save's button
        const char* folder_word;  // in the box of a folder that cannot be shown
    };
    const Case cases[] = {
        {SHELL_LANG_GERMAN, "Großbuchstaben", "Entf oder Rücktaste", "Wiederholen", "Ordner"},
        {SHELL_LANG_SPANISH, "mayúsculas", "Supr o Retroceso", "Reintentar", "carpeta"},
        {SHELL_LANG_PORTUGUESE, "maiúsculas", "Delete ou Backspace", "Tentar de novo", "pasta"},
        {SHELL_LANG_ITALIAN, "maiuscole", "Canc o Backspace", "Riprova", "cartella"},
        {SHELL_LANG_CHINESE, "\u5927\u5199\u5B57\u6BCD", "Delete \u952E \u6216 \u9000\u683C\u952E",
         "\u91CD\u8BD5", "\u6587\u4EF6\u5939"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        const std::string page = shell_keyboard_page(c.language);
        EXPECT_TRUE(has(page, c.page_word)) << page;
        EXPECT_FALSE(has(page, "Names and searches")) << page;
        EXPECT_FALSE(has(page, "the PC's arrow keys")) << page;
        EXPECT_EQ(shell_face_key_pc_keys(0x45, c.language), c.delete_keys);
        EXPECT_EQ(shell_memory_retry_label(c.language), c.retry);
        const std::string folder = shell_open_folder_failure_text("/data/Qel", c.language);
        EXPECT_TRUE(has(folder, c.folder_word) && has(folder, "/data/Qel")) << folder;
        EXPECT_FALSE(has(shell_keylog_playback_title(c.language), "drop a"));
    }
}

}  // namespace
