# Compiler and linker settings that hold for every target.

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)

find_program(CCACHE ccache)
if(CCACHE)
    set(CMAKE_CXX_COMPILER_LAUNCHER ${CCACHE})
endif()

add_compile_options(
    -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion
    -Wno-missing-field-initializers -Wformat=2 -Wno-format-nonliteral
    # Without fused multiply-add, a result is the same on every processor.
    -ffp-contract=off -fno-math-errno
    -ffile-prefix-map=${PROJECT_SOURCE_DIR}/=)

if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # GCC 12 raises these on correct uses of std::string and std::optional.
    add_compile_options(-Wno-restrict -Wno-maybe-uninitialized)
endif()

if(QUINTOR_WERROR)
    add_compile_options(-Werror)
endif()

if(QUINTOR_SANITIZE)
    add_compile_options(
        -fsanitize=${QUINTOR_SANITIZE} -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_compile_definitions(_GLIBCXX_ASSERTIONS)
    add_link_options(-fsanitize=${QUINTOR_SANITIZE})
else()
    # Most runs last milliseconds; loading the shared C++ library would double that.
    add_link_options(-static-libstdc++ -static-libgcc)
endif()
