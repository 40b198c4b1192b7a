# Pictures of the main menu (application icons, header, scroll indicators and position badges),
# drawn by tools/icongen with our own code at build time; its state icons are sysui's.
add_custom_command(
    OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/app_icon_data.cpp
    COMMAND icongen ${CMAKE_CURRENT_BINARY_DIR}/app_icon_data.cpp
    DEPENDS icongen
    COMMENT "Drawing the main-menu pictures"
    VERBATIM)
target_sources(appmgr PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/app_icon_data.cpp)

# The background pictures of the list screens, drawn by tools/backgen at build time.
add_custom_command(
    OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/background_data.cpp
    COMMAND backgen ${CMAKE_CURRENT_BINARY_DIR}/background_data.cpp
    DEPENDS backgen
    COMMENT "Drawing the background pictures"
    VERBATIM)
target_sources(appmgr PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/background_data.cpp)
