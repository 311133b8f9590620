# The version the program says (--version): the project's version at a commit
# tagged vVERSION, and VERSION+gHASH (the commit's short hash) at any other, so
# that a build between releases says so. -DMORVANE_VERSION_SUFFIX=TEXT names the
# part after the version instead (the release command passes what it found
# once, to each of its builds); a tree without git says the bare version.
# Sets MORVANE_VERSION; configures again when the checked-out commit changes.
#
# Run as a script (cmake -P cmake/version.cmake), it prints the project's version
# and, on a second line, the suffix by the same rule: what the release command
# and its test name the release by.
if(CMAKE_SCRIPT_MODE_FILE)
  get_filename_component(PROJECT_SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR} DIRECTORY)
  file(STRINGS ${PROJECT_SOURCE_DIR}/CMakeLists.txt line REGEX "^project\\(Morvane VERSION ")
  string(REGEX REPLACE "^project\\(Morvane VERSION ([0-9.]+) .*" "\\1" PROJECT_VERSION "${line}")
  set(MORVANE_VERSION_SUFFIX "<git>")
else()
  set(MORVANE_VERSION_SUFFIX "<git>" CACHE STRING
      "The text after the version in --version; <git>: +gHASH off a release tag, else none")
endif()
set(suffix ${MORVANE_VERSION_SUFFIX})
if(suffix STREQUAL "<git>")
  set(suffix "")
  find_package(Git QUIET)
  if(GIT_FOUND AND EXISTS ${PROJECT_SOURCE_DIR}/.git)
    execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --short=7 HEAD
                    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                    OUTPUT_VARIABLE hash OUTPUT_STRIP_TRAILING_WHITESPACE
                    RESULT_VARIABLE failed ERROR_QUIET)
    execute_process(COMMAND ${GIT_EXECUTABLE} tag --points-at HEAD --list v${PROJECT_VERSION}
                    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                    OUTPUT_VARIABLE tag OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(failed STREQUAL "0" AND NOT tag)
      set(suffix "+g${hash}")
    endif()
    # Another commit checked out or made on the branch, or a tag made, configures
    # again: HEAD, the branch's ref and the packed refs, wherever git keeps them.
    execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --path-format=absolute --git-path HEAD
                            --git-path packed-refs --symbolic-full-name HEAD
                    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                    OUTPUT_VARIABLE watched OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    string(REPLACE "\n" ";" watched "${watched}")
    list(POP_BACK watched branch)
    if(branch MATCHES "^refs/")
      execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --path-format=absolute
                              --git-path ${branch}
                      WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                      OUTPUT_VARIABLE ref OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
      list(APPEND watched ${ref})
    endif()
    foreach(file IN LISTS watched)
      if(EXISTS ${file})
        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
      endif()
    endforeach()
  endif()
endif()
set(MORVANE_VERSION ${PROJECT_VERSION}${suffix})
if(CMAKE_SCRIPT_MODE_FILE)
  execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${PROJECT_VERSION}")
  execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${suffix}")
endif()
