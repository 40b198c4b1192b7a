# Every target below dir, subfolders included.
function(qel_targets_below dir out)
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(sub ${subdirs})
        qel_targets_below(${sub} below)
        list(APPEND targets ${below})
    endforeach()
    set(${out} ${targets} PARENT_SCOPE)
endfunction()

# Writes "NAME PATH" of every static library below the project, one a line, into file when the
# build is generated: the archives the model symbol check reads (tools/model_symbols_check.sh).
function(qel_library_files file)
    qel_targets_below(${PROJECT_SOURCE_DIR} targets)
    set(lines "")
    foreach(target ${targets})
        get_target_property(type ${target} TYPE)
        if(type STREQUAL "STATIC_LIBRARY")
            string(APPEND lines "${target} $<TARGET_FILE:${target}>\n")
        endif()
    endforeach()
    file(GENERATE OUTPUT ${file} CONTENT "${lines}")
endfunction()
