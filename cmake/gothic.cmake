# The Japanese gothic the web page's glyphs are cut from, IPA P Gothic, as
# fontconfig finds it, and its licence: a licence file beside the font, or the
# copyright file of the Debian package that holds it. Sets `gothic` and
# `gothiclicence`; -DMORVANE_GOTHIC=FILE and -DMORVANE_GOTHIC_LICENCE=FILE name
# them where these are found otherwise. Sets `gothic_python`, a Python with
# fontTools, and `gothic_script`, which cuts the font to the glyphs a program
# draws under a name of its own (cmake/gothic.py).
set(MORVANE_GOTHIC "" CACHE FILEPATH "IPA P Gothic's font file; empty: as fontconfig finds it")
set(MORVANE_GOTHIC_LICENCE "" CACHE FILEPATH
    "The gothic's licence; empty: a licence file beside it, or its Debian package's copyright")

# A function, so that what it works with stays its own: the file is included
# from folders with variables of their own.
function(morvane_gothic)
  set(install "install fontconfig and fonts-ipafont-gothic (bash scripts/setup.sh web), or name "
              "the font's file with -DMORVANE_GOTHIC=FILE")
  string(CONCAT install ${install})
  if(MORVANE_GOTHIC)
    set(gothic ${MORVANE_GOTHIC})
  else()
    find_program(MORVANE_FC_MATCH fc-match)
    if(NOT MORVANE_FC_MATCH)
      message(FATAL_ERROR "The page needs the gothic IPA P Gothic, and fc-match, which finds it, "
                          "is missing: ${install}")
    endif()
    # fc-match answers with its nearest font whatever is asked: its families say
    # whether that is the gothic.
    execute_process(COMMAND ${MORVANE_FC_MATCH} -f "%{family}|%{file}" IPAPGothic
                    OUTPUT_VARIABLE match ERROR_QUIET RESULT_VARIABLE failed)
    set(families "")
    set(gothic "")
    set(nearest "no font at all")
    if(match MATCHES "^([^|]*)\\|(.+)$")
      set(nearest "${CMAKE_MATCH_2} (${CMAKE_MATCH_1})")
      string(REPLACE "," ";" families "${CMAKE_MATCH_1}")
      set(gothic ${CMAKE_MATCH_2})
    endif()
    if(NOT failed STREQUAL "0")
      message(FATAL_ERROR "The page needs the gothic IPA P Gothic; ${MORVANE_FC_MATCH}, which finds "
                          "it, failed (${failed}): ${install}")
    endif()
    if(NOT "IPAPGothic" IN_LIST families)
      message(FATAL_ERROR "The page needs the gothic IPA P Gothic, which fontconfig does not find "
                          "(its nearest is ${nearest}): ${install}")
    endif()
  endif()
  if(NOT EXISTS ${gothic})
    message(FATAL_ERROR "The gothic ${gothic} does not exist: ${install}")
  endif()

  if(MORVANE_GOTHIC_LICENCE)
    set(gothiclicence ${MORVANE_GOTHIC_LICENCE})
  else()
    set(gothiclicence "")
    cmake_path(GET gothic PARENT_PATH folder)
    file(GLOB beside ${folder}/*[Ll]icen[cs]e*)
    if(beside)
      list(GET beside 0 gothiclicence)
    else()
      find_program(MORVANE_DPKG_QUERY dpkg-query)
      if(MORVANE_DPKG_QUERY)
        # "package: file", or "one, other: file" for a file that two packages hold.
        execute_process(COMMAND ${MORVANE_DPKG_QUERY} -S ${gothic} OUTPUT_VARIABLE owner ERROR_QUIET)
        if(owner MATCHES "^([^:, ]+)[:,]")
          set(copyright /usr/share/doc/${CMAKE_MATCH_1}/copyright)
          if(EXISTS ${copyright})
            set(gothiclicence ${copyright})
          endif()
        endif()
      endif()
    endif()
    if(NOT gothiclicence)
      message(FATAL_ERROR "No licence found for the gothic ${gothic}, which the page serves beside "
                          "it: name it with -DMORVANE_GOTHIC_LICENCE=FILE")
    endif()
  endif()
  message(STATUS "The gothic: ${gothic}, its licence: ${gothiclicence}")

  set(gothic_script ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/gothic.py)
  set(gothic_python "")
  foreach(python ${Python3_EXECUTABLE} /usr/bin/python3)
    execute_process(COMMAND ${python} -c "import fontTools" RESULT_VARIABLE failed
                    OUTPUT_QUIET ERROR_QUIET)
    if(failed STREQUAL "0")
      set(gothic_python ${python})
      break()
    endif()
  endforeach()
  if(NOT gothic_python)
    message(FATAL_ERROR "The gothic is cut by fontTools, which no Python here has: install "
                        "fonttools (bash scripts/setup.sh web, or windows)")
  endif()
  set(gothic ${gothic} PARENT_SCOPE)
  set(gothiclicence ${gothiclicence} PARENT_SCOPE)
  set(gothic_python ${gothic_python} PARENT_SCOPE)
  set(gothic_script ${gothic_script} PARENT_SCOPE)
endfunction()
morvane_gothic()
