# Compiler settings shared by every target of the project.

add_compile_options(-Wall -Wextra -Werror -Wno-unused-parameter)

if(LUMOVA_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
