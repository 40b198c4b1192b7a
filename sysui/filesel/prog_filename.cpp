// The Invalid file name box of a refused text-file name (see prog_filename.h).
#include "sysui/filesel/prog_filename.h"

#include "number/number_forms.h"
#include "sysui/error_box.h"

int prog_filename_to_name(const char* file_name, char* out, int show_error) {
    const int refused = prog_filename_decode(file_name, out);
    if (refused != 0 && show_error != 0) (void)err_raise(CALC_ERR_BAD_NAME);
    return refused;
}
