# Installs scripts/pre-commit as the repository's pre-commit hook, unless a
# hook is already there.
find_package(Git QUIET)
if(GIT_FOUND)
    execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --git-path hooks
                    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
                    OUTPUT_VARIABLE git_hooks_dir OUTPUT_STRIP_TRAILING_WHITESPACE
                    RESULT_VARIABLE git_result ERROR_QUIET)
    if(git_result EQUAL 0)
        get_filename_component(git_hooks_dir "${git_hooks_dir}" ABSOLUTE BASE_DIR ${CMAKE_SOURCE_DIR})
        if(NOT EXISTS "${git_hooks_dir}/pre-commit")
            file(COPY ${CMAKE_SOURCE_DIR}/scripts/pre-commit DESTINATION "${git_hooks_dir}"
                 FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                  WORLD_READ WORLD_EXECUTE)
        endif()
    endif()
endif()
