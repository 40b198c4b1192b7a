# Run after a GoogleTest program is linked (cmake/QelTests.cmake): lists its suites and writes
# the ctest file that runs each suite (or each share of a sharded suite) as one test.
# In: PROGRAM, NAME, WORKING_DIRECTORY, OUTPUT, SHARDS ("SUITE=N," entries).
# The listing runs no test, so a sanitizer program leaves out its leak check at exit (a walk of
# its whole heap); an option given last wins over the same one in the environment.
set(ENV{ASAN_OPTIONS} "$ENV{ASAN_OPTIONS}:detect_leaks=0")
execute_process(COMMAND ${PROGRAM} --gtest_list_tests
                OUTPUT_VARIABLE listing RESULT_VARIABLE result ERROR_VARIABLE errors
                TIMEOUT 120)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} --gtest_list_tests failed (${result}):\n${listing}${errors}")
endif()

# SUITE -> number of cases, in the order listed.
set(suites "")
# A comment (a type or value parameter) follows two blanks and '#'; it goes before the lines
# become a list, since it may hold ';' or brackets.
string(REGEX REPLACE "  #[^\n]*" "" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
foreach(line ${lines})
    if(line MATCHES "^([^ ].*)\\.$")
        set(suite "${CMAKE_MATCH_1}")
        list(APPEND suites "${suite}")
        set("cases_${suite}" 0)
    elseif(line MATCHES "^  [^ ]" AND DEFINED suite)
        math(EXPR "cases_${suite}" "${cases_${suite}} + 1")
    endif()
endforeach()

string(REPLACE "," ";" shard_entries "${SHARDS}")
set(text "")
foreach(suite ${suites})
    set(shards 1)
    foreach(entry ${shard_entries})
        if(entry MATCHES "^(.+)=([0-9]+)$" AND CMAKE_MATCH_1 STREQUAL suite)
            set(shards ${CMAKE_MATCH_2})
        endif()
    endforeach()
    set(cases ${cases_${suite}})
    # A suite whose cases are all disabled runs nothing; it is listed as disabled.
    set(disabled FALSE)
    if(suite MATCHES "(^|/)DISABLED_")
        set(disabled TRUE)
    endif()
    math(EXPR last "${shards} - 1")
    foreach(index RANGE ${last})
        set(test "${NAME}/${suite}")
        set(environment "")
        set(cost ${cases})
        if(shards GREATER 1)
            math(EXPR number "${index} + 1")
            string(APPEND test "/${number}of${shards}")
            set(environment "GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${index}")
            math(EXPR cost "(${cases} + ${shards} - 1) / ${shards}")
        endif()
        string(APPEND text
            "add_test([==[${test}]==] [==[${PROGRAM}]==] [==[--gtest_filter=${suite}.*]==])\n"
            "set_tests_properties([==[${test}]==] PROPERTIES WORKING_DIRECTORY "
            "[==[${WORKING_DIRECTORY}]==] COST ${cost} RESOURCE_GROUPS cores:1")
        if(environment)
            string(APPEND text " ENVIRONMENT [==[${environment}]==]")
        endif()
        if(disabled)
            string(APPEND text " DISABLED TRUE")
        endif()
        string(APPEND text ")\n")
    endforeach()
endforeach()
file(WRITE ${OUTPUT} "${text}")
