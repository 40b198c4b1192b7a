// The PC keys of the face keys in words (see key_legend.h).
#include "shell/key_legend.h"

#include <iterator>
#include <vector>

#include "shell/keyboard.h"
#include "shell/pc_keys.h"

namespace {

struct FaceName {
    uint8_t position;
    const char* name;
};

// In the face's order, top to bottom (keyboard.h).
constexpr FaceName kFaceNames[] = {
    {0x29, "\u25B2"},  // up
    {0x38, "\u25BC"},  // down
    {0x39, "\u25C0"},  // left
    {0x28, "\u25B6"},  // right
    {0x7A, "F1"},       {0x6A, "F2"},       {0x5A, "F3"},         {0x4A, "F4"},
    {0x3A, "F5"},       {0x2A, "F6"},       {0x79, "SHIFT"},      {0x69, "OPTN"},
    {0x59, "VARS"},     {0x49, "MENU"},     {0x78, "ALPHA"},      {0x68, "x\u00B2"},
    {0x58, "^"},        {0x48, "EXIT"},     {0x77, "X,\u03B8,T"}, {0x67, "log"},
    {0x57, "ln"},       {0x47, "sin"},      {0x37, "cos"},        {0x27, "tan"},
    {0x76, "a b/c"},    {0x66, "F\u21D4D"}, {0x56, "("},          {0x46, ")"},
    {0x36, ","},        {0x26, "\u2192"},   {0x75, "7"},          {0x65, "8"},
    {0x55, "9"},        {0x45, "DEL"},      {0x11, "AC/ON"},      {0x74, "4"},
    {0x64, "5"},        {0x54, "6"},        {0x44, "\u00D7"},     {0x34, "\u00F7"},
    {0x73, "1"},        {0x63, "2"},        {0x53, "3"},          {0x43, "+"},
    {0x33, "\u2212"},   {0x72, "0"},        {0x62, "."},          {0x52, "\u00D710\u02E3"},
    {0x42, "(\u2212)"}, {0x32, "EXE"},
};
static_assert(std::size(kFaceNames) == FACE_KEY_COUNT);

struct PcKeyName {
    int32_t key;
    const char* english;
    const char* french;
};

constexpr PcKeyName kPcKeyNames[] = {
    {PC_KEY_BACKSPACE, "Backspace", "Retour arri\u00E8re"},
    {PC_KEY_TAB, "Tab", "Tab"},
    {PC_KEY_ENTER, "Enter", "Entr\u00E9e"},
    {PC_KEY_ESCAPE, "Esc", "\u00C9chap"},
    {PC_KEY_PAGE_UP, "Page Up", "Page pr\u00E9c."},
    {PC_KEY_PAGE_DOWN, "Page Down", "Page suiv."},
    {PC_KEY_END, "End", "Fin"},
    {PC_KEY_HOME, "Home", "Origine"},
    {PC_KEY_LEFT, "Left arrow", "Fl\u00E8che gauche"},
    {PC_KEY_UP, "Up arrow", "Fl\u00E8che haut"},
    {PC_KEY_RIGHT, "Right arrow", "Fl\u00E8che droite"},
    {PC_KEY_DOWN, "Down arrow", "Fl\u00E8che bas"},
    {PC_KEY_INSERT, "Insert", "Inser"},
    {PC_KEY_DELETE, "Delete", "Suppr"},
    {PC_KEY_F1, "F1", "F1"},
    {PC_KEY_F2, "F2", "F2"},
    {PC_KEY_F3, "F3", "F3"},
    {PC_KEY_F4, "F4", "F4"},
    {PC_KEY_F5, "F5", "F5"},
    {PC_KEY_F6, "F6", "F6"},
};

bool french(int32_t language) {
    return language == 1;
}

std::string pc_key_name(int32_t key, int32_t language) {
    for (const PcKeyName& k : kPcKeyNames) {
        if (k.key == key) return french(language) ? k.french : k.english;
    }
    return {};
}

// The PC keys of a position, in the table's order: typed characters first, then named keys.
std::vector<std::string> pc_keys_of(uint8_t position, int32_t language) {
    std::vector<std::string> keys;
    for (const PcKeyRow& row : pc_key_table) {
        if (row.position != position) continue;
        if (row.character != 0) keys.emplace_back(1, static_cast<char>(row.character));
        if (row.virtual_key != 0) keys.push_back(pc_key_name(row.virtual_key, language));
    }
    return keys;
}

// The letter the key carries in the ALPHA state; 0 for none.
char alpha_letter(uint8_t position) {
    for (int32_t letter = 'A'; letter <= 'Z'; ++letter) {
        int32_t column = 0, row = 0;
        if (pc_letter_position(letter, &column, &row) && (column << 4 | row) == position) {
            return static_cast<char>(letter);
        }
    }
    return 0;
}

std::string joined(const std::vector<std::string>& keys, int32_t language) {
    std::string text;
    for (size_t i = 0; i < keys.size(); ++i) {
        if (i > 0) text += french(language) ? " ou " : " or ";
        text += keys[i];
    }
    return text;
}

}  // namespace

std::string shell_face_key_name(uint8_t position) {
    for (const FaceName& f : kFaceNames) {
        if (f.position == position) return f.name;
    }
    return {};
}

std::string shell_face_key_pc_keys(uint8_t position, int32_t language) {
    return joined(pc_keys_of(position, language), language);
}

std::string shell_face_key_tooltip(uint8_t position, int32_t language) {
    const std::string name = shell_face_key_name(position);
    if (name.empty()) return {};
    const std::string keys = shell_face_key_pc_keys(position, language);
    std::string text =
        name + (french(language) ? " \u2014 touche du PC\u00A0: " : " \u2014 PC key: ");
    text +=
        keys.empty() ? (french(language) ? "aucune (cliquer la touche)" : "none (click it)") : keys;
    if (const char letter = alpha_letter(position); letter != 0) {
        text += french(language) ? "\nLettre ALPHA " : "\nALPHA letter ";
        text += letter;
        text += french(language) ? "\u00A0: la touche " : ": the PC's ";
        text += letter;
    }
    return text;
}

std::string shell_keyboard_page(int32_t language) {
    const bool fr = french(language);
    std::string page = fr ? "Touches du PC pour les touches de la calculatrice\u00A0:\n\n"
                          : "PC keys for the calculator's keys:\n\n";
    // The system keys one by one, in the order a new user looks for them.
    for (const uint8_t position : {0x79, 0x78, 0x69, 0x59, 0x49, 0x48, 0x11, 0x45, 0x32}) {
        const std::string keys = shell_face_key_pc_keys(position, language);
        if (!keys.empty()) page += "  " + shell_face_key_name(position) + ": " + keys + "\n";
    }
    // Keys that a PC key of their own name presses (F1..F6), the cursor keys, and the keys
    // whose PC key is the character they type.
    std::string same;
    for (const FaceName& f : kFaceNames) {
        const std::vector<std::string> keys = pc_keys_of(f.position, language);
        if (keys.size() == 1 && keys[0].size() == 1) same += (same.empty() ? "" : " ") + keys[0];
    }
    page += "  F1..F6: F1..F6\n";
    page += fr ? "  \u25B2 \u25BC \u25C0 \u25B6\u00A0: les fl\u00E8ches du PC\n"
               : "  \u25B2 \u25BC \u25C0 \u25B6: the PC's arrow keys\n";
    page += fr ? "  " + same + "\u00A0: les m\u00EAmes touches du PC\n\n"
               : "  " + same + ": the same PC keys\n\n";
    page +=
        fr ? "Les lettres se tapent telles quelles (avec --no-direct-input\u00A0: la touche qui "
             "porte la lettre)\u00A0; en saisie d'un nom ou d'un texte, les chiffres aussi.\nLes "
             "noms et les recherches ne prennent que des majuscules\u00A0: Maj, Verr. Maj ou "
             "--always-upper-case.\nLes "
             "autres touches (x\u00B2, log, sin, ...)\u00A0: cliquer sur la face.\nPasser la "
             "souris sur une touche affiche sa touche du PC.\n\nMenu de la fen\u00EAtre\u00A0: "
             "clic droit, touche Menu ou Maj+F10. Ctrl+Q quitte.\n"
           : "Letters are typed as they are (with --no-direct-input: the key that carries the "
             "letter); where a name or a text is typed, digits too.\nNames and searches take "
             "capitals only: Shift, Caps Lock or --always-upper-case.\nOther keys (x\u00B2, log, "
             "sin, ...): click them on the face.\nResting the mouse on a key shows its PC "
             "key.\n\nThe window's menu: right-click, the Menu key or Shift+F10. Ctrl+Q quits.\n";
    return page;
}
