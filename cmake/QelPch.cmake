# Precompiled headers (QEL_PCH, which test.sh turns on): the outside headers that most sources
# read are compiled once for the whole build instead of once a source. The tree has two: the
# standard headers the sources use most, for every library and program, and the same with
# GoogleTest, for every test program (GoogleTest alone takes seconds a source to read). Each is
# made by a target of its own and reused by the others (REUSE_FROM), so that it is built and
# stored once. A precompiled header only serves sources compiled with its flags, so it is made
# after the sanitizer options; the build tools, compiled before them, get a third one of their
# own (qel_pch_tools). The libFuzzer programs keep reading their headers themselves, and so does
# a target that sets DISABLE_PRECOMPILE_HEADERS because its flags are its own (the window's
# wxWidgets sources). What is built is the same.
include(${CMAKE_CURRENT_LIST_DIR}/QelTargets.cmake)

# <filesystem> comes with base/host.h, read by about half of the library sources, and is the
# costliest header they read; <atomic> and <span> are read by most sources.
set(QEL_PCH_STD <algorithm> <array> <atomic> <cmath> <cstddef> <cstdint> <cstdio> <cstdlib>
                <cstring> <filesystem> <memory> <span> <string> <string_view> <utility> <vector>)

set(QEL_PCH_TOOLS <algorithm> <array> <cmath> <cstdint> <cstdio> <cstdlib> <filesystem> <fstream>
                  <functional> <map> <sstream> <string> <vector>)

# The build tools' header, made with their compile options, for every program of the folder dir
# (tools/CMakeLists.txt calls it after its programs).
function(qel_pch_tools dir)
    add_library(qel_pch_tools STATIC ${PROJECT_SOURCE_DIR}/cmake/qel_pch.cpp)
    target_precompile_headers(qel_pch_tools PRIVATE ${QEL_PCH_TOOLS})
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target ${targets})
        get_target_property(type ${target} TYPE)
        if(type STREQUAL "EXECUTABLE")
            target_precompile_headers(${target} REUSE_FROM qel_pch_tools)
        endif()
    endforeach()
endfunction()

# The two targets that make the headers; called after the project-wide compile options.
function(qel_pch_make)
    add_library(qel_pch_std STATIC ${PROJECT_SOURCE_DIR}/cmake/qel_pch.cpp)
    target_precompile_headers(qel_pch_std PRIVATE ${QEL_PCH_STD})
    if(QEL_TESTS)
        add_library(qel_pch_tests STATIC ${PROJECT_SOURCE_DIR}/cmake/qel_pch.cpp)
        target_link_libraries(qel_pch_tests PRIVATE GTest::gtest)
        # <deque> and <thread> come with the headless calculator's headers, <random> with the
        # random cases of many tests.
        target_precompile_headers(qel_pch_tests PRIVATE <gtest/gtest.h> <deque> <random> <thread>
                                  ${QEL_PCH_STD})
    endif()
endfunction()

# Gives every C++ target below the project its precompiled header: the one with GoogleTest to
# the targets linked with it (which get their own compile options, cmake/QelTests.cmake), the other
# to the rest.
function(qel_pch_use)
    set(tools ${PROJECT_SOURCE_DIR}/tools)
    set(gtest_users "")
    if(QEL_TESTS)
        qel_gtest_users(gtest_users)
    endif()
    qel_targets_below(${PROJECT_SOURCE_DIR} targets)
    foreach(target ${targets})
        get_target_property(type ${target} TYPE)
        get_target_property(dir ${target} SOURCE_DIR)
        get_target_property(disabled ${target} DISABLE_PRECOMPILE_HEADERS)
        get_target_property(options ${target} COMPILE_OPTIONS)
        cmake_path(IS_PREFIX tools ${dir} NORMALIZE tool)
        # A libFuzzer program compiles with -fsanitize=fuzzer, which a header made without it
        # does not serve.
        set(fuzzer FALSE)
        if(options AND "-fsanitize=fuzzer" IN_LIST options)
            set(fuzzer TRUE)
        endif()
        if(NOT type MATCHES "^(STATIC_LIBRARY|EXECUTABLE|OBJECT_LIBRARY)$" OR tool OR disabled OR
           fuzzer OR target MATCHES "^qel_pch_")
            continue()
        endif()
        if(target IN_LIST gtest_users)
            target_precompile_headers(${target} REUSE_FROM qel_pch_tests)
        else()
            target_precompile_headers(${target} REUSE_FROM qel_pch_std)
        endif()
    endforeach()
endfunction()
