# Helpers to declare the project's tests.

include(LumovaResources)

# lumova_add_test(<name> LABEL <label> SOURCES <files...> [LIBS <targets...>]
#                 [TIMEOUT <seconds>] [RESOURCE_LOCK <names...>] [ENVIRONMENT <k=v...>])
# One test executable, run as one CTest test with GoogleTest's main, on a
# private X display.
function(lumova_add_test name)
  # LABEL takes several values, so that a list such as "foundation;audio" stays whole.
  cmake_parse_arguments(T "" "TIMEOUT" "LABEL;SOURCES;LIBS;RESOURCE_LOCK;ENVIRONMENT" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} test_support GTest::gtest GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  lumova_add_version_note(${name})
  # Each test runs on an X display of its own, so that window tests can run
  # in parallel without sharing pointer, focus or key grabs.
  add_test(NAME ${name} COMMAND ${PROJECT_SOURCE_DIR}/tests/support/own-display $<TARGET_FILE:${name}>)
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set_tests_properties(${name} PROPERTIES LABELS "${T_LABEL}" TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT "LUMOVA_SOURCE_DIR=${PROJECT_SOURCE_DIR};LUMOVA_BINARY_DIR=${PROJECT_BINARY_DIR};${T_ENVIRONMENT}")
  if(T_RESOURCE_LOCK)
    set_tests_properties(${name} PROPERTIES RESOURCE_LOCK "${T_RESOURCE_LOCK}")
  endif()
endfunction()
