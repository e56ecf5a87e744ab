# The three kinds of target. Includes are spelled from src/ ("util/cfgfile.h"), and a target
# includes only from the targets that it names under USES.

# quintor_library(NAME SOURCES file... USES target...)
function(quintor_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;USES" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARG_USES})
endfunction()

# quintor_program(NAME SOURCES file... USES target...)
# The sources define quintor::NAME_main and form the library NAME_code, which tests and fuzzers link.
function(quintor_program name)
    quintor_library(${name}_code ${ARGN})
    add_executable(${name} ${PROJECT_SOURCE_DIR}/src/main.cpp)
    target_compile_definitions(${name} PRIVATE PROGRAM_MAIN=${name}_main)
    target_link_libraries(${name} PRIVATE ${name}_code)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
    install(TARGETS ${name})
    set_property(GLOBAL APPEND PROPERTY quintor_programs ${name})
endfunction()

# quintor_tests(NAME SOURCES file... USES target... RUNS program...)
# Makes the test executable NAME_tests; RUNS names the programs that its tests start.
function(quintor_tests name)
    cmake_parse_arguments(ARG "" "" "SOURCES;USES;RUNS" ${ARGN})
    add_executable(${name}_tests ${ARG_SOURCES})
    target_link_libraries(${name}_tests PRIVATE test_support GTest::gtest_main ${ARG_USES})
    if(ARG_RUNS)
        add_dependencies(${name}_tests ${ARG_RUNS})
    endif()
    gtest_discover_tests(${name}_tests
        TEST_PREFIX ${name}. DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()
