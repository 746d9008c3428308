# The exam client's pictures: make_client_skin.sh draws them once per build
# into ${LUMOVA_CLIENT_SKIN_DIR}; lumova_copy_client_skin(<target>) puts them
# into "skin/Images1" beside an executable, where the client reads them.
# Included by the Lumova program's folder; the function serves the tests too.
#
# For the installer's payload: the global properties LUMOVA_CLIENT_SKIN_DIR
# (the drawn folder, to be shipped as "skin/Images1") and
# LUMOVA_CLIENT_SKIN_FILES (the pictures' paths inside it), the custom target
# lumova_client_skin that draws them, and the same list as a file,
# ${LUMOVA_CLIENT_SKIN_DIR}.txt, one path a line.
include_guard(GLOBAL)

find_program(LUMOVA_CONVERT convert)
if(NOT LUMOVA_CONVERT)
  message(FATAL_ERROR "ImageMagick's convert is missing (scripts/setup installs it): "
                      "the exam client's pictures cannot be drawn")
endif()

set(LUMOVA_CLIENT_SKIN_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/make_client_skin.sh)
set(LUMOVA_CLIENT_SKIN_DIR ${PROJECT_BINARY_DIR}/resources/skins/client/Images1)
execute_process(COMMAND sh ${LUMOVA_CLIENT_SKIN_SCRIPT} --list
                OUTPUT_VARIABLE names RESULT_VARIABLE listed OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT listed EQUAL 0 OR names STREQUAL "")
  message(FATAL_ERROR "make_client_skin.sh --list failed")
endif()
string(REPLACE "\n" ";" LUMOVA_CLIENT_SKIN_FILES "${names}")
# A changed script may draw other pictures: the list is taken again.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${LUMOVA_CLIENT_SKIN_SCRIPT} ${CMAKE_CURRENT_LIST_DIR}/skin_drawing.sh)
file(WRITE ${LUMOVA_CLIENT_SKIN_DIR}.txt "${names}\n")

set(drawn "")
foreach(name IN LISTS LUMOVA_CLIENT_SKIN_FILES)
  list(APPEND drawn ${LUMOVA_CLIENT_SKIN_DIR}/${name})
endforeach()
add_custom_command(OUTPUT ${drawn}
  COMMAND sh ${LUMOVA_CLIENT_SKIN_SCRIPT} ${LUMOVA_CLIENT_SKIN_DIR}
  DEPENDS ${LUMOVA_CLIENT_SKIN_SCRIPT} ${CMAKE_CURRENT_LIST_DIR}/skin_drawing.sh
  COMMENT "Drawing the exam client's pictures"
  VERBATIM)
add_custom_target(lumova_client_skin DEPENDS ${drawn})
set_property(GLOBAL PROPERTY LUMOVA_CLIENT_SKIN_DIR ${LUMOVA_CLIENT_SKIN_DIR})
set_property(GLOBAL PROPERTY LUMOVA_CLIENT_SKIN_FILES ${LUMOVA_CLIENT_SKIN_FILES})

# lumova_copy_client_skin(<target>): the pictures in "skin/Images1" beside
# the executable <target>, brought up to date whenever <target> is built.
function(lumova_copy_client_skin target)
  get_target_property(folder ${target} RUNTIME_OUTPUT_DIRECTORY)
  if(NOT folder)
    get_target_property(folder ${target} BINARY_DIR)
  endif()
  get_property(source GLOBAL PROPERTY LUMOVA_CLIENT_SKIN_DIR)
  get_property(names GLOBAL PROPERTY LUMOVA_CLIENT_SKIN_FILES)
  set(inputs "")
  set(outputs "")
  foreach(name IN LISTS names)
    list(APPEND inputs ${source}/${name})
    list(APPEND outputs ${folder}/skin/Images1/${name})
  endforeach()
  add_custom_command(OUTPUT ${outputs}
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${source} ${folder}/skin/Images1
    DEPENDS ${inputs}
    COMMENT "Copying the exam client's pictures beside ${target}"
    VERBATIM)
  add_custom_target(${target}_client_skin DEPENDS ${outputs})
  add_dependencies(${target}_client_skin lumova_client_skin)
  add_dependencies(${target} ${target}_client_skin)
endfunction()

if(TARGET Lumova)
  lumova_copy_client_skin(Lumova)
endif()
