# One place for the standard, warnings and sanitizer flags of every target.
add_library(velmora_options INTERFACE)
target_compile_features(velmora_options INTERFACE cxx_std_20)
target_compile_options(velmora_options INTERFACE -Wall -Wextra -Wpedantic)
if(VELMORA_WERROR)
    target_compile_options(velmora_options INTERFACE -Werror)
endif()

set(VELMORA_SANITIZE "" CACHE STRING "Sanitizers to build with: empty, 'address,undefined' or 'thread'")
if(VELMORA_SANITIZE)
    target_compile_options(velmora_options INTERFACE -fsanitize=${VELMORA_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all -g)
    target_link_options(velmora_options INTERFACE -fsanitize=${VELMORA_SANITIZE})
endif()

# Fuzz builds instrument every target for libFuzzer's coverage; only the fuzz programs link its main.
if(VELMORA_BUILD_FUZZ)
    target_compile_options(velmora_options INTERFACE -fsanitize=fuzzer-no-link)
endif()
