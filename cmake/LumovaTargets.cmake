# Helpers to declare the project's tests.

include(LumovaResources)

# lumova_add_test(<name> LABEL <label> SOURCES <files...> [LIBS <targets...>]
#                 [TIMEOUT <seconds>] [RESOURCE_LOCK <names...>] [ENVIRONMENT <k=v...>]
#                 [SCREENS <width>x<height>...])
# One test executable, run as one CTest test with GoogleTest's main, in
# private PID and network namespaces on a private X display of 1920x1080
# (tests/support/own-display). With SCREENS it runs once on a display of each
# size, as the tests <name>_<width>x<height>.
function(lumova_add_test name)
  # LABEL takes several values, so that a list such as "foundation;audio" stays whole.
  cmake_parse_arguments(T "" "TIMEOUT" "LABEL;SOURCES;LIBS;RESOURCE_LOCK;ENVIRONMENT;SCREENS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} test_support GTest::gtest GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  lumova_add_version_note(${name})
  # Each test runs in namespaces of its own, so that the programs it starts
  # can neither end nor be ended by those of another test or test run, and on
  # an X display of its own, so that window tests can run in parallel without
  # sharing pointer, focus or key grabs.
  set(tests "")
  if(T_SCREENS)
    foreach(screen IN LISTS T_SCREENS)
      add_test(NAME ${name}_${screen}
               COMMAND ${PROJECT_SOURCE_DIR}/tests/support/own-display --screen ${screen} $<TARGET_FILE:${name}>)
      list(APPEND tests ${name}_${screen})
    endforeach()
  else()
    add_test(NAME ${name} COMMAND ${PROJECT_SOURCE_DIR}/tests/support/own-display $<TARGET_FILE:${name}>)
    set(tests ${name})
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  # The limit guards against a hang, it does not measure speed: a sanitized
  # build runs two to three times slower, and more so on a busy machine.
  if(LUMOVA_SANITIZE)
    math(EXPR T_TIMEOUT "${T_TIMEOUT} * 2")
  endif()
  set_tests_properties(${tests} PROPERTIES LABELS "${T_LABEL}" TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT "LUMOVA_SOURCE_DIR=${PROJECT_SOURCE_DIR};LUMOVA_BINARY_DIR=${PROJECT_BINARY_DIR};${T_ENVIRONMENT}")
  if(T_RESOURCE_LOCK)
    set_tests_properties(${tests} PROPERTIES RESOURCE_LOCK "${T_RESOURCE_LOCK}")
  endif()
endfunction()
