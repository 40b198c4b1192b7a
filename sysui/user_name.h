// The registered user: organisation, user name and password, as the System application's user
// name screen keeps them (appmgr/sysapps/system). It lives here because the developer tools'
// logo screen shows it too. Calculator thread.
#pragma once

#include <cstdint>

// Each text holds calculator characters, NUL-terminated within its 20 bytes.
struct UserNameRecord {
    uint8_t reserved[4];
    uint8_t organisation[20];
    uint8_t name[20];
    uint8_t password[20];
};
static_assert(sizeof(UserNameRecord) == 64);
// All zero at start and after a reset of the settings.
extern UserNameRecord user_name_record;
