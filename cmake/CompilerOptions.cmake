set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
set(CMAKE_CXX_FLAGS_RELEASE "-O2")

add_compile_options(
  -Wall -Wextra -Wpedantic -Werror
  -fno-semantic-interposition
  -fno-strict-aliasing # Python 2.7's object macros need it
  -ffp-contract=off # the same figures on every processor
  -fmacro-prefix-map=${PROJECT_SOURCE_DIR}/=../ # failed checks name "../Simulation/Types.cpp"
)

# Sets SANITIZER_PRELOAD to the runtimes that a stock interpreter must load before a sanitized library.
function(use_sanitizer Checks)
  add_compile_options(-O1 -g1 -fno-omit-frame-pointer -fsanitize=${Checks} -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${Checks})
  foreach(Runtime IN LISTS ARGN)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${Runtime}
                    OUTPUT_VARIABLE Path OUTPUT_STRIP_TRAILING_WHITESPACE)
    list(APPEND Paths ${Path})
  endforeach()
  list(JOIN Paths ":" Preload)
  set(SANITIZER_PRELOAD ${Preload} PARENT_SCOPE)
endfunction()

set(MORVANE_SANITIZER "" CACHE STRING "Empty, address, thread or fuzzer")
if(MORVANE_SANITIZER STREQUAL "address")
  use_sanitizer(address,undefined,float-cast-overflow libasan.so libstdc++.so)
  add_compile_definitions(_GLIBCXX_ASSERTIONS)
elseif(MORVANE_SANITIZER STREQUAL "thread")
  use_sanitizer(thread libtsan.so libstdc++.so)
elseif(MORVANE_SANITIZER STREQUAL "fuzzer")
  use_sanitizer(fuzzer-no-link,address,undefined,float-cast-overflow)
  add_compile_definitions(_GLIBCXX_ASSERTIONS)
endif()
