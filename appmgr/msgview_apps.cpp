// The applications' screen builders in the form the message viewer calls them (see
// msgview_apps.h). Each adapter calls the application's own routine with the arguments the
// viewer's row gives; where a row shows a setting other than the stored one, the adapter shows
// it and puts the stored value back before it returns.
#include "appmgr/msgview_apps.h"

#include "appmgr/app_profiles.h"
#include "appmgr/app_table.h"
#include "appmgr/main_menu.h"
#include "appmgr/sysapps/link/link_app.h"
#include "appmgr/sysapps/memmgr/memmgr_app.h"
#include "appmgr/sysapps/system/system_app.h"
#include "apps/conics/conics_app.h"
#include "apps/conics/conics_forms.h"
#include "apps/datalogger/screens/dlog_ui.h"
#include "apps/dyna/dyna_run.h"
#include "apps/equation/equa_app.h"
#include "apps/equation/equa_screens.h"
#include "apps/finance/fin_calcs.h"
#include "apps/finance/fin_dates.h"
#include "apps/finance/fin_screen.h"
#include "apps/geometry/document/geo_messages.h"
#include "apps/geometry/screens/geo_message_box.h"
#include "apps/graph/graph_table_entry.h"
#include "apps/graph/table_app.h"
#include "apps/periodic/screens/elem_text_draw.h"
#include "apps/pictplot/pictplot_setup.h"
#include "apps/pictplot/pictplot_status.h"
#include "apps/program/app/prog_app.h"
#include "apps/program/app/prog_editor.h"
#include "apps/program/app/prog_textconv.h"
#include "apps/recur/recur_settings.h"
#include "apps/runmat/notebook/notebook_files.h"
#include "apps/sheet/sheet_condfmt_dialog.h"
#include "apps/sheet/sheet_files.h"
#include "apps/sheet/sheet_forms.h"
#include "apps/stat/stat_anova_screen.h"
#include "apps/stat/stat_form.h"
#include "apps/stat/stat_result_screen.h"
#include "base/app_settings.h"
#include "base/display.h"
#include "devtools/msgview/msgview_keep.h"
#include "engines/statlist/stat_list_ops.h"
#include "python/port/pyapp_catalog.h"
#include "python/port/pyapp_dialogs.h"
#include "storage/app_folders.h"
#include "storage/graph/graph_numbers.h"
#include "storage/sheet/sheet_items.h"
#include "sysui/messages.h"
#include "sysui/text.h"
#include "sysui/user_name.h"

namespace {

// A setting byte or word shown at a value other than the stored one while a screen draws.
template <typename T>
class ShownAs {
  public:
    // Saves the stored value before overwriting it. A stored 5 shown as 2 reads 2 while the object
    // lives and 5 again afterwards. The value is narrowed to the setting's type, so a byte setting
    // holds only 0 to 255.
    ShownAs(T& stored, int32_t shown) : stored_(stored), kept_(stored) {
        // Zero is a value that can be shown; only a negative number means "leave it as stored".
        if (shown >= 0) stored_ = static_cast<T>(shown);
    }
    // Writes the kept value back even when nothing was replaced, so a change the screen itself
    // makes to the setting is undone too. The object has to be a named local that outlives the
    // draw call; a temporary would restore the setting before the screen is drawn.
    ~ShownAs() { stored_ = kept_; }
    // A copy would put the value back a second time, at the end of its own lifetime, so copying is
    // ruled out.
    ShownAs(const ShownAs&) = delete;
    ShownAs& operator=(const ShownAs&) = delete;

  private:
    // A reference, so that the destructor writes to the setting itself; the setting must outlive
    // this object.
    T& stored_;
    T kept_;
};

constexpr int32_t kNoticeCode = 0;

// The cell of the application named by the message (args: cell, application index of the
// viewer's table, kind, message); the index when no application of the table has that name.
int32_t menu_cell(const int32_t* a) {
    // The viewer's index is only the fallback. The message decides, so the right application is
    // drawn even when its place in the table differs from the one the viewer's row was written
    // with.
    int32_t index = a[1];
    // Runs over the whole capacity without stopping at a match, so if two entries carry the same
    // message the higher index is drawn.
    for (int32_t i = 0; i < APP_TABLE_CAPACITY; ++i) {
        if (app_table_message[i] == a[3]) index = i;
    }
    app_menu_cell_draw(a[0], index, a[2]);
    return 0;
}
// The first argument is the index of the last entry, not a count: 11 fills the twelve visible
// cells. With the second argument 0 and no redraw pending, only the newly and previously selected
// cells and the scroll indicator are drawn, so the picture then depends on main_menu_state.
int32_t menu_grid(const int32_t* a) {
    app_menu_draw(a[0], a[1]);
    return 0;
}
// The argument is unnamed because the row has nothing to give, but it stays in the signature:
// every adapter needs the same shape to fit the screen table. Adapters whose routine has no answer
// of interest return 0.
int32_t menu_badge(const int32_t*) {
    app_menu_badge_draw();
    return 0;
}
// The row's arguments go through as a whole array, so their layout is the one link_screen_draw
// expects, not one defined here.
int32_t link_screen(const int32_t* a) {
    link_screen_draw(a, 1);
    return 0;
}
int32_t link_tips(const int32_t*) {
    link_tips_draw();
    return 0;
}
int32_t link_cable(const int32_t*) {
    link_cable_type_menu();
    return 0;
}
int32_t link_wakeup(const int32_t*) {
    link_wakeup_menu();
    return 0;
}
int32_t link_capture(const int32_t*) {
    link_capture_mode_menu();
    return 0;
}
// The Communication screen with the cable, wake-up and capture settings shown as given (-1:
// as stored).
int32_t link_settings_screen(const int32_t* a) {
    // The draw routine takes no arguments, so the settings are changed in place around it. With
    // arguments 1, -1, 0 the cable setting reads 1, the wake-up setting stays as stored and the
    // capture setting reads 0. All three objects must still be alive at the draw call and restore
    // their settings when the function returns.
    const ShownAs<int32_t> cable(app_settings.link_cable, a[0]);
    const ShownAs<int32_t> wakeup(app_settings.link_wakeup, a[1]);
    const ShownAs<int32_t> capture(app_settings.link_capture, a[2]);
    link_communication_draw();
    return 0;
}
int32_t memmgr_top(const int32_t*) {
    memmgr_top_draw();
    return 0;
}
int32_t memmgr_backup(const int32_t*) {
    memmgr_backup_draw();
    return 0;
}
int32_t memmgr_device(const int32_t*) {
    memmgr_device_draw();
    return 0;
}
int32_t system_menu(const int32_t* a) {
    system_app_menu_draw(a[0]);
    return 0;
}
// The first argument goes to the draw routine; the second and third replace the power-off time and
// the backlight duration while it draws, with -1 leaving either as stored. The template type
// follows each variable: a 32-bit setting and a byte.
int32_t system_power(const int32_t* a) {
    const ShownAs<int32_t> power(app_settings.power_off_time, a[1]);
    const ShownAs<uint8_t> backlight(system_backlight_duration, a[2]);
    system_app_power_draw(a[0]);
    return 0;
}
// Same pattern as the power screen: the first argument is for the draw routine, the second is the
// battery type to show, or -1 for the stored one.
int32_t system_battery(const int32_t* a) {
    const ShownAs<uint8_t> battery(system_battery_type, a[1]);
    system_app_battery_draw(a[0]);
    return 0;
}
int32_t system_display(const int32_t*) {
    system_app_display_draw();
    return 0;
}
int32_t system_backlight_bar(const int32_t*) {
    system_app_backlight_bar();
    return 0;
}
int32_t system_user_name(const int32_t*) {
    // The screen is handed a zeroed record instead of the stored user name, so what it shows does
    // not depend on the calculator's owner. The record is a local and is valid only during the
    // call.
    const UserNameRecord empty{};
    system_app_user_name_draw(&empty);
    return 0;
}
int32_t system_reset_menu(const int32_t*) {
    system_app_reset_menu_draw();
    return 0;
}
int32_t system_reset_menu2(const int32_t*) {
    system_app_reset_menu_draw2();
    return 0;
}
// Nothing is kept or put back around this call or the reset, initialize and format calls below, so
// whatever those routines change stays changed.
int32_t system_reset_setup(const int32_t*) {
    system_app_reset_setup();
    return 0;
}
int32_t system_reset_main(const int32_t*) {
    system_app_reset_main();
    return 0;
}
int32_t system_reset_addins(const int32_t*) {
    system_app_reset_addins();
    return 0;
}
int32_t system_initialize_all(const int32_t*) {
    system_app_initialize_all();
    return 0;
}
int32_t system_format_card(const int32_t*) {
    system_app_format_card();
    return 0;
}
// The answer of the routine is passed on to the viewer instead of a fixed 0; the confirmation and
// popup adapters further down do the same.
int32_t system_wait_key(const int32_t*) {
    return system_app_wait_key();
}
int32_t conics_forms(const int32_t*) {
    constexpr int kFirstGroup = 0;
    constexpr int kCursorRow = 2;
    // The group's size is looked up with the same constant that names the group, so the length and
    // the list stay in step if another group is chosen.
    conics_draw_form_list(conics_group_size(kFirstGroup), 0, kCursorRow, kFirstGroup);
    return 0;
}
int32_t dyna_speed(const int32_t*) {
    dyna_speed_screen_draw();
    return 0;
}
int32_t equa_menu(const int32_t*) {
    equa_menu_draw();
    return 0;
}
int32_t equa_simul(const int32_t*) {
    equa_simul_main();
    return 0;
}
int32_t equa_delete_coef(const int32_t*) {
    return equa_delete_coef_confirm();
}
int32_t recur_delete(const int32_t*) {
    return recur_delete_confirm();
}
int32_t graph_memory(const int32_t* a) {
    return graph_memory_popup(a[0]);
}
int32_t table_range(const int32_t*) {
    return gtable_range_screen();
}
int32_t pictplot_info(const int32_t* a) {
    return pictplot_info_popup(a[0]);
}
int32_t pictplot_number(const int32_t* a) {
    return pictplot_number_popup(a[0]);
}
int32_t prog_delete(const int32_t* a) {
    return prog_delete_confirm(a[0]);
}
int32_t prog_yes_no(const int32_t* a) {
    return prog_wait_yes_no(a[0]);
}
int32_t prog_textconv(const int32_t* a) {
    return prog_textconv_dialog(a[0], "a", "b", kNoticeCode);
}
int32_t notebook_size(const int32_t*) {
    constexpr int32_t kStripSize = 22;  // the sizes with the strip's
    notebook_size_popup(kStripSize);
    return 0;
}
int32_t stat_title(const int32_t* a) {
    stat_draw_screen_title(a[0]);
    return 0;
}
int32_t stat_sort(const int32_t* a) {
    return stat_list_sort_dialog(a[0]);
}
int32_t stat_delete(const int32_t* a) {
    return stat_list_delete_confirm(a[0]);
}
int32_t stat_list_number(const int32_t* a) {
    // The number lives in a local, so nothing chosen in the popup outlasts the call; the viewer
    // receives only the return value. The same holds for the matrix name, colour, month and list
    // adapters.
    int32_t number = 0;
    return stat_list_number_popup(a[0], number);
}
int32_t stat_mat_name(const int32_t*) {
    int32_t number = 1;
    return stat_mat_name_popup(number);
}
int32_t py_jump(const int32_t*) {
    return pyapp_jump_to_line();
}

int32_t prog_colour(const int32_t*) {
    int32_t value = 0;
    return prog_color_command_dialog(&value);
}
int32_t sheet_delete(const int32_t*) {
    // Zero-filled, so the name is a valid empty string even if nothing is written to it. There is
    // room for eight characters and the terminator.
    char name[9] = {};
    sheet_current_name(name);
    return sheet_delete_confirm(name);
}
// The recall forms of the sheet's file menu by the viewer's mode: 3 from a file, 4 from a
// matrix, 6 from a vector, over the cell A1.
int32_t sheet_file_menu(const int32_t* a) {
    // Only 3 and 4 are tested; 6 and any other mode give the vector form.
    const int kind = a[0] == 3   ? SHEET_TARGET_FILE
                     : a[0] == 4 ? SHEET_TARGET_MATRIX
                                 : SHEET_TARGET_VECTOR;
    // Rows and columns count from 1, so four ones are a range of the single cell A1.
    CellRange range{1, 1, 1, 1};
    return sheet_store_recall_form(range, kind, 0, nullptr);
}
int32_t sheet_condfmt(const int32_t*) {
    // The dialog needs somewhere to report quitting, but the flag is not looked at afterwards;
    // only the return value reaches the viewer.
    int quit = 0;
    return sheet_condfmt_dialog(&quit, sheet_cond_target(1, 1));
}
int32_t sheet_condfmt_line(const int32_t* a) {
    sheet_condfmt_line_draw(a[0], a[1]);
    return 0;
}
int32_t sheet_expr_command(const int32_t*) {
    return sheet_sequence_form(SheetCell{1, 1});
}

// The STAT settings items, kept while a form or a result screen writes the records it shows.
struct StatItemsKept {
    MsgKeptItem ap;
    MsgKeptItem apx;
};
StatItemsKept keep_stat_items() {
    // Members of a braced list are evaluated left to right, so STATap is kept before STATapX. Each
    // item is given a separate name for its keep.
    return {msgview_keep(FOLDER_STAT, "STATap", "msgvsap"),
            msgview_keep(FOLDER_STAT, "STATapX", "msgvsapx")};
}
// Puts the items back in the reverse of the order they were kept. This is a plain function, not a
// destructor, so every path out of a function that called keep_stat_items has to call it; an early
// return would leave the screen's records in place of the user's.
void put_back(const StatItemsKept& kept) {
    msgview_put_back(kept.apx);
    msgview_put_back(kept.ap);
}
void stat_records(StatApRecord& record, StatApXRecord& extra) {
    // A non-zero answer from the read means the extra record cannot be used as it is, so it is
    // filled with defaults derived from the main record. Note the reversed argument order of the
    // two calls. Callers pass zeroed records.
    if (stat_ap_read(record, extra) != 0) stat_apx_defaults(extra, record);
}

// A result screen of a screen kind (the column its labels start in) holding the line of a result
// kind alone, with a zero value (args: the screen kind and the result kind).
int32_t stat_result(const int32_t* a) {
    // Kept first, before anything that may write the items, so that what is put back is the user's
    // own data.
    const StatItemsKept kept = keep_stat_items();
    StatApRecord settings{};
    StatApXRecord extra{};
    stat_records(settings, extra);
    StatResultRecord record{};
    // The count matches the single result kind below; the second entry of the kinds array is 0.
    // The one value shown is a zero, as no calculation has been run.
    record.count = 1;
    record.values[0] = gnum_int(0);
    const int32_t kinds[2] = {a[1], 0};
    // The answer is held in a variable so that the kept items go back before the function returns.
    const int r = stat_result_screen(record, kinds, a[0], settings, extra);
    put_back(kept);
    return r;
}

// An input form of one line: the line kind labelled by the message (args: the message and the
// form item code the viewer's table gives it, taken when no kind is labelled so).
int32_t stat_form(const int32_t* a) {
    constexpr int16_t kScreenId = 68;
    const StatItemsKept kept = keep_stat_items();
    StatApRecord settings{};
    StatApXRecord extra{};
    stat_records(settings, extra);
    // Set after the records have been read, since the read would overwrite them. Only the local
    // copy is altered here.
    settings.screen_id = kScreenId;
    settings.line_count = 1;
    // Lines count from 1, so the form opens with the cursor on its only line and that line at the
    // top.
    int32_t current = 1;
    int32_t top = 1;
    BcdNumber values[STAT_FORM_MAX_LINES] = {};
    const int32_t labelled = stat_form_kind_labelled(a[0]);
    // A labelled kind of 0 means no line kind carries the message, and the viewer's code is used.
    // With 12 as the code, a labelled kind of 5 gives 5, 0, 0 and so on, while 0 gives 12, 0, 0
    // and so on.
    const int32_t kinds[STAT_FORM_MAX_LINES] = {labelled != 0 ? labelled : a[1]};
    const FormResult r = stat_input_form(settings, current, top, extra, values, kinds);
    put_back(kept);
    return r;
}
int32_t stat_form_line(const int32_t* a) {
    // The third argument is a character code made into a one-character string: 61 gives "=". Code
    // 0 means no relation, and the line routine then gets a null pointer instead of an empty
    // string.
    const char relation[2] = {static_cast<char>(a[2]), 0};
    stat_form_line_draw(a[0], a[1], a[2] != 0 ? relation : nullptr, a[3], 0);
    return 0;
}
// The analysis-of-variance tables with every value an error value.
BcdNumber error_value() {
    return gnum_error(CALC_ERR_MATH);
}
int32_t anova_table(const int32_t*) {
    OneWayAnovaRec one{};
    // A field missing from this list would keep its zero from the initialiser and show as a number
    // among errors, so a value added to the table has to be added here as well.
    for (BcdNumber* v :
         {&one.df_a, &one.ss_a, &one.ms_a, &one.f, &one.p, &one.df_err, &one.ss_err, &one.ms_err}) {
        *v = error_value();
    }
    stat_anova_table_draw(one);
    return 0;
}
int32_t anova2_table(const int32_t*) {
    TwoWayAnovaRec two{};
    // Three effects of five values each, then three error terms: eighteen values in all are set to
    // the error value.
    for (AnovaEffect* e : {&two.a, &two.b, &two.ab}) {
        for (BcdNumber* v : {&e->df, &e->ss, &e->ms, &e->f, &e->p}) *v = error_value();
    }
    for (BcdNumber* v : {&two.df_err, &two.ss_err, &two.ms_err}) *v = error_value();
    stat_anova2_table_draw(two);
    return 0;
}

int32_t fin_screen(const int32_t* a) {
    // The first argument picks the screen and the second is handed to it. An unknown selector
    // draws nothing and still returns 0.
    switch (a[0]) {
        case MSGFIN_SIMPLE_INTEREST:
            fin_simple_interest_screen(a[1]);
            break;
        case MSGFIN_CASHFLOW:
            fin_cashflow_screen(a[1]);
            break;
        case MSGFIN_CONVERSION:
            fin_conversion_screen(a[1]);
            break;
        case MSGFIN_COST_MARGIN:
            fin_cost_margin_screen(a[1]);
            break;
        case MSGFIN_DAYS_RESULT:
            fin_days_result(a[1]);
            break;
        case MSGFIN_DEPRECIATION:
            fin_depreciation_screen(a[1]);
            break;
        case MSGFIN_BOND_DATE:
            fin_bond_date_screen(a[1]);
            break;
        default:
            break;
    }
    return 0;
}
int32_t fin_title(const int32_t* a) {
    switch (a[0]) {
        case MSGFIN_TITLE_AMORTIZATION:
            fin_amortization_title();
            break;
        case MSGFIN_TITLE_BOND:
            fin_bond_title();
            break;
        case MSGFIN_TITLE_DAYS:
            fin_days_title();
            break;
        // Unlike the screen switch above, any selector not listed draws a title, the depreciation
        // one.
        default:
            fin_depreciation_title();
            break;
    }
    return 0;
}
int32_t fin_depreciation(const int32_t* a) {
    fin_depreciation_line(a[0]);
    return 0;
}
int32_t fin_readout(const int32_t* a) {
    fin_graph_readout(a[0], gnum_int(0), a[1]);
    return 0;
}
int32_t fin_variable(const int32_t* a) {
    // The variable's value is given as text, here the digit zero with its terminator, so no stored
    // finance value is needed.
    const uint8_t zero[2] = {'0', 0};
    fin_draw_var_line(a[0], zero, a[1], 0);
    return 0;
}
int32_t fin_clear(const int32_t* a) {
    fin_clear_rows(a[0]);
    return 0;
}
int32_t fin_date(const int32_t* a) {
    fin_draw_date(a[0], a[1], a[2], a[3], a[4], 0);
    return 0;
}
int32_t fin_month(const int32_t*) {
    int32_t month = 1;
    return fin_input_month(0, month);
}
int32_t fin_day(const int32_t* a) {
    // The row is read-only, so the input routine works on a copy that starts at the given day. An
    // entry made there cannot alter the viewer's table.
    int32_t day = a[0];
    return fin_input_day(day);
}
int32_t fin_year(const int32_t* a) {
    int32_t year = a[0];
    return fin_input_year(year);
}
int32_t fin_list(const int32_t*) {
    int32_t list = 1;
    return fin_select_list_popup(list);
}
int32_t fin_icon(const int32_t*) {
    fin_draw_icon();
    return 0;
}
int32_t pictplot_status(const int32_t* a) {
    pictplot_status_icon(a[0]);
    return 0;
}
int32_t py_catalog_menu(const int32_t* a) {
    return pyapp_catalog_category_menu(static_cast<uint32_t>(a[0]));
}
int32_t py_search_field(const int32_t* a) {
    pyapp_catalog_search_field(0, static_cast<uint32_t>(a[0]), "");
    return 0;
}
int32_t py_message_box(const int32_t* a) {
    return pyapp_message_box(a[0], a[1], a[2], a[3]);
}

// () the data logger's "Store In" popup of a picture number, with its keys.
int32_t dlog_picture_number(const int32_t*) {
    return dlog_ask_picture_number();
}

// The last pixel column of the applications' own message lines.
constexpr int32_t kOwnMessageLimit = 377;

// (line count, kinds with the box kind in bits 8-15, six messages) the Geometry message box; a
// count beyond the six messages of the row shows no box, as the box does for counts beyond its
// lines.
int32_t geo_box(const int32_t* a) {
    // The first two arguments are the line count and the kinds; the remaining ones are messages.
    // This limit keeps the box from reading past the end of the row.
    constexpr int32_t kRowMessages = MSGAPP_ARGS - 2;
    const int32_t count = a[0] <= kRowMessages ? a[0] : 0;
    // Taken as unsigned so that the shift below cannot drag a sign bit into the box kind.
    const auto kinds = static_cast<uint32_t>(a[1]);
    // For 0x0203 the low byte gives line kinds 0x03 and the next byte gives box kind 2. The
    // messages begin at the third argument, hence the offset of 2.
    return geo_message_box_bits(count, kinds & 0xFFu, a + 2, static_cast<int>(kinds >> 8 & 0xFFu));
}

// (message, x, y) a Geometry message in its code page's glyphs.
int32_t geo_message_text(const int32_t* a) {
    // Zeroed first because the result of the lookup is not examined. The order below matters: the
    // message's code page must be selected before its text is drawn, and page 0 selected again
    // afterwards, or later text would be drawn with the wrong glyphs.
    MessageText text{};
    (void)geo_msg_text(a[0], &text);
    (void)msg_select_codepage(text.code_page);
    (void)text_draw(a[1], a[2], text.text, 0, kOwnMessageLimit, RGB565_BLACK, RGB565_WHITE, 1);
    (void)msg_select_codepage(0);
    return 0;
}

// (message, x, y, highlight) a periodic-table message; highlighted, its line is reversed.
int32_t elem_message_text(const int32_t* a) {
    (void)elem_draw_msg(a[0], a[1], a[2], 0, kOwnMessageLimit, RGB565_BLACK, RGB565_WHITE);
    // Reversing comes after the drawing, which would otherwise paint over it in plain colours.
    if (a[3] != 0) {
        // The bar starts at column 0 whatever x the text has, so the full line is reversed. Its
        // bounds are inclusive, which is why 1 is taken off the height.
        const DispArea line{0, a[2], kOwnMessageLimit, a[2] + TEXT_CELL_HEIGHT - 1};
        disp_invert_rect(&line);
    }
    return 0;
}

}  // namespace

MsgViewApps app_msgview_apps() {
    // Starts zeroed, so a screen with no assignment below has a null entry rather than a stray
    // pointer.
    MsgViewApps apps{};
    MsgAppScreen* s = apps.screens;
    // Each adapter is tied to its screen by the index, not by its place in this list, so the order
    // of the lines is free. A new screen needs an adapter above and an assignment here, and its
    // arguments must follow the layout the viewer's rows use for that index.
    s[MSGAPP_APP_MENU_CELL_DRAW] = menu_cell;
    s[MSGAPP_APP_MENU_DRAW] = menu_grid;
    s[MSGAPP_APP_MENU_BADGE_DRAW] = menu_badge;
    s[MSGAPP_LINK_SCREEN_DRAW] = link_screen;
    s[MSGAPP_LINK_TIPS_DRAW] = link_tips;
    s[MSGAPP_LINK_CABLE_TYPE_MENU] = link_cable;
    s[MSGAPP_LINK_WAKEUP_MENU] = link_wakeup;
    s[MSGAPP_LINK_CAPTURE_MODE_MENU] = link_capture;
    s[MSGAPP_LINK_SETTINGS_SCREEN] = link_settings_screen;
    s[MSGAPP_MEMMGR_TOP_DRAW] = memmgr_top;
    s[MSGAPP_MEMMGR_BACKUP_DRAW] = memmgr_backup;
    s[MSGAPP_MEMMGR_DEVICE_DRAW] = memmgr_device;
    s[MSGAPP_SYSTEM_MENU_DRAW] = system_menu;
    s[MSGAPP_SYSTEM_POWER_DRAW] = system_power;
    s[MSGAPP_SYSTEM_BATTERY_DRAW] = system_battery;
    s[MSGAPP_SYSTEM_DISPLAY_DRAW] = system_display;
    s[MSGAPP_SYSTEM_BACKLIGHT_BAR] = system_backlight_bar;
    s[MSGAPP_SYSTEM_USER_NAME_DRAW] = system_user_name;
    s[MSGAPP_SYSTEM_RESET_MENU_DRAW] = system_reset_menu;
    s[MSGAPP_SYSTEM_RESET_MENU_DRAW2] = system_reset_menu2;
    s[MSGAPP_SYSTEM_RESET_SETUP] = system_reset_setup;
    s[MSGAPP_SYSTEM_RESET_MAIN] = system_reset_main;
    s[MSGAPP_SYSTEM_RESET_ADDINS] = system_reset_addins;
    s[MSGAPP_SYSTEM_INITIALIZE_ALL] = system_initialize_all;
    s[MSGAPP_SYSTEM_FORMAT_CARD] = system_format_card;
    s[MSGAPP_SYSTEM_WAIT_KEY] = system_wait_key;
    s[MSGAPP_CONICS_FORM_LIST] = conics_forms;
    s[MSGAPP_DYNA_SPEED_DRAW] = dyna_speed;
    s[MSGAPP_EQUA_MENU_DRAW] = equa_menu;
    s[MSGAPP_EQUA_SIMUL_MAIN] = equa_simul;
    s[MSGAPP_EQUA_DELETE_COEF] = equa_delete_coef;
    s[MSGAPP_RECUR_DELETE_CONFIRM] = recur_delete;
    s[MSGAPP_GRAPH_MEMORY_POPUP] = graph_memory;
    s[MSGAPP_GTABLE_RANGE_SCREEN] = table_range;
    s[MSGAPP_PICTPLOT_INFO_POPUP] = pictplot_info;
    s[MSGAPP_PICTPLOT_NUMBER_POPUP] = pictplot_number;
    s[MSGAPP_PROG_DELETE_CONFIRM] = prog_delete;
    s[MSGAPP_PROG_WAIT_YES_NO] = prog_yes_no;
    s[MSGAPP_PROG_TEXTCONV_DIALOG] = prog_textconv;
    s[MSGAPP_NOTEBOOK_SIZE_POPUP] = notebook_size;
    s[MSGAPP_STAT_SCREEN_TITLE] = stat_title;
    s[MSGAPP_STAT_LIST_SORT] = stat_sort;
    s[MSGAPP_STAT_LIST_DELETE] = stat_delete;
    s[MSGAPP_STAT_LIST_NUMBER] = stat_list_number;
    s[MSGAPP_STAT_MAT_NAME] = stat_mat_name;
    s[MSGAPP_PYAPP_JUMP_TO_LINE] = py_jump;
    s[MSGAPP_PROG_COLOR_CHOICE] = prog_colour;
    s[MSGAPP_SHEET_DELETE_CONFIRM] = sheet_delete;
    s[MSGAPP_SHEET_FILE_MENU] = sheet_file_menu;
    s[MSGAPP_SHEET_CONDFMT_DIALOG] = sheet_condfmt;
    s[MSGAPP_SHEET_CONDFMT_LINE] = sheet_condfmt_line;
    s[MSGAPP_SHEET_EXPR_COMMAND] = sheet_expr_command;
    s[MSGAPP_STAT_RESULT] = stat_result;
    s[MSGAPP_STAT_FORM] = stat_form;
    s[MSGAPP_STAT_FORM_LINE] = stat_form_line;
    s[MSGAPP_STAT_ANOVA_TABLE] = anova_table;
    s[MSGAPP_STAT_ANOVA2_TABLE] = anova2_table;
    // One entry serves several finance screens, and the next one several titles: the row's first
    // argument chooses among them.
    s[MSGAPP_FIN_MEM_SCREEN] = fin_screen;
    s[MSGAPP_FIN_TITLE] = fin_title;
    s[MSGAPP_FIN_DEPRECIATION_LINE] = fin_depreciation;
    s[MSGAPP_FIN_GRAPH_READOUT] = fin_readout;
    s[MSGAPP_FIN_DRAW_VAR_LINE] = fin_variable;
    s[MSGAPP_FIN_CLEAR_ROWS] = fin_clear;
    s[MSGAPP_FIN_DRAW_DATE] = fin_date;
    s[MSGAPP_FIN_INPUT_MONTH] = fin_month;
    s[MSGAPP_FIN_INPUT_DAY] = fin_day;
    s[MSGAPP_FIN_INPUT_YEAR] = fin_year;
    s[MSGAPP_FIN_SELECT_LIST] = fin_list;
    s[MSGAPP_FIN_DRAW_ICON] = fin_icon;
    s[MSGAPP_PICTPLOT_STATUS_TEXT] = pictplot_status;
    s[MSGAPP_PYAPP_CATALOG_MENU] = py_catalog_menu;
    s[MSGAPP_PYAPP_SEARCH_FIELD] = py_search_field;
    s[MSGAPP_PYAPP_MESSAGE_BOX3] = py_message_box;
    s[MSGAPP_DLOG_ASK_PICTURE_NUMBER] = dlog_picture_number;
    s[MSGAPP_GEO_MESSAGE_BOX] = geo_box;
    s[MSGAPP_GEO_MESSAGE_TEXT] = geo_message_text;
    s[MSGAPP_ELEM_MESSAGE_TEXT] = elem_message_text;
    // The address is stored, not a copy, so the viewer reads the profile object as it is at the
    // time of use.
    apps.profile = &app_running_graph_profile();
    return apps;
}
