// The registered user (see user_name.h).
#include "sysui/user_name.h"

UserNameRecord user_name_record{};
