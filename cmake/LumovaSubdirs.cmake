# lumova_add_subfolders(): add_subdirectory() for every direct subfolder of
# the current source folder that has a CMakeLists.txt, in name order. Each
# library folder and each test folder is built this way, so that a new module
# is one new subfolder.
function(lumova_add_subfolders)
  file(GLOB parts LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT parts)
  foreach(part IN LISTS parts)
    if(IS_DIRECTORY ${part} AND EXISTS ${part}/CMakeLists.txt)
      add_subdirectory(${part})
    endif()
  endforeach()
endfunction()
