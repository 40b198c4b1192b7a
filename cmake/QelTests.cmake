# GoogleTest programs as ctest tests: one ctest test per test suite, so that a suite runs in one
# process (a sanitizer program costs a good part of a second just to start), named
# "PROGRAM/SUITE" so that a failure says where to look; the program's own output names the case.
#
# The suites are listed when the program is built (it runs with --gtest_list_tests after the
# link) into a file that ctest reads; a program not built yet shows as PROGRAM_NOT_BUILT.
#
# A suite listed in QEL_GTEST_SHARDS runs as several ctest tests, each a share of its cases
# (GoogleTest's own sharding), so that ctest -j can spread a slow suite over the cores. Every
# test costs its number of cases (COST), so that ctest starts the large ones first even without
# the timings of an earlier run. A long test of another kind (a script in a virtual display)
# gives its COST in the same unit (a case counts as about a second), so that it does not start
# last.

# PROGRAM/SUITE=SHARDS, for suites that would otherwise be the last to end.
set(QEL_GTEST_SHARDS)

include(${CMAKE_CURRENT_LIST_DIR}/QelTargets.cmake)

set(QEL_GTEST_LIST_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/QelTestsList.cmake)

# Registers the GoogleTest program target with ctest, one test per suite.
function(qel_add_gtests target)
    set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake)
    set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_include.cmake)
    set(shards "")
    foreach(entry ${QEL_GTEST_SHARDS})
        if(entry MATCHES "^${target}/(.+)$")
            string(APPEND shards "${CMAKE_MATCH_1},")
        endif()
    endforeach()
    add_custom_command(
        TARGET ${target} POST_BUILD
        COMMAND ${CMAKE_COMMAND} -D PROGRAM=$<TARGET_FILE:${target}> -D NAME=${target}
                -D WORKING_DIRECTORY=${CMAKE_CURRENT_BINARY_DIR} -D OUTPUT=${list_file}
                "-D SHARDS=${shards}" -P ${QEL_GTEST_LIST_SCRIPT}
        BYPRODUCTS ${list_file}
        VERBATIM)
    file(WRITE ${include_file}
         "if(EXISTS \"${list_file}\")\n"
         "    include(\"${list_file}\")\n"
         "else()\n"
         "    add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\n"
         "endif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
    set_property(TARGET ${target} PROPERTY QEL_GTESTS_REGISTERED TRUE)
    set_property(GLOBAL APPEND PROPERTY QEL_GTEST_PROGRAMS ${target})
endfunction()

# Compile options of the GoogleTest programs' own sources, after the build's (test.sh: -O0 in a
# build whose libraries are optimized: the test code itself runs little and compiles much
# slower optimized).
set(QEL_TEST_COMPILE_OPTIONS "" CACHE STRING "Compile options of the GoogleTest programs' sources")

# Every target below the project linked with GoogleTest (the test programs and their main).
function(qel_gtest_users out)
    qel_targets_below(${PROJECT_SOURCE_DIR} targets)
    set(users "")
    foreach(target ${targets})
        get_target_property(libraries ${target} LINK_LIBRARIES)
        if(NOT libraries)
            continue()
        endif()
        foreach(library ${libraries})
            if(library MATCHES "^(GTest::gtest|GTest::gtest_main|GTest::GTest|GTest::Main|test_support_main|gtest|gtest_main)$")
                list(APPEND users ${target})
                break()
            endif()
        endforeach()
    endforeach()
    set(${out} ${users} PARENT_SCOPE)
endfunction()

# Gives the GoogleTest programs their own compile options. Optimizing gcc 12 takes the copies of
# short std::string values that the test tables make for memcpy calls out of bounds, inside
# the standard library's own code; such warnings in the test programs are left out (the
# sanitizer build checks every access of them at run time).
function(qel_gtest_options)
    set(options ${QEL_TEST_COMPILE_OPTIONS})
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        list(APPEND options -Wno-array-bounds)
    endif()
    if(NOT options)
        return()
    endif()
    qel_gtest_users(users)
    foreach(target ${users})
        target_compile_options(${target} PRIVATE ${options})
    endforeach()
endfunction()

# GoogleTest programs that ctest runs in another way (under a virtual display); the check below
# lets them be.
set(QEL_GTEST_RUN_OTHERWISE shell_window_tests)

# Fails the configuration when an executable linked with GoogleTest is not registered with
# qel_add_gtests: its tests would silently never run.
function(qel_check_gtests_registered)
    qel_gtest_users(users)
    set(missing "")
    foreach(target ${users})
        get_target_property(type ${target} TYPE)
        if(NOT type STREQUAL "EXECUTABLE" OR target IN_LIST QEL_GTEST_RUN_OTHERWISE)
            continue()
        endif()
        get_target_property(registered ${target} QEL_GTESTS_REGISTERED)
        if(NOT registered)
            list(APPEND missing ${target})
        endif()
    endforeach()
    if(missing)
        message(FATAL_ERROR "GoogleTest programs not registered with qel_add_gtests: ${missing}")
    endif()
endfunction()
