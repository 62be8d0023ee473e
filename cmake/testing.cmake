# GoogleTest, the tests' shared code, and the functions by which tests/CMakeLists.txt lists the tests.

set(GOOGLETEST_DIR /usr/src/googletest/googletest CACHE PATH "GoogleTest's sources")
set(ZORUTIL_PYTHON /usr/bin/python3 CACHE FILEPATH "A Python with Pillow and NumPy")
set(ZORUTIL_MEDIA_DIR ${PROJECT_BINARY_DIR}/media)

# Test code is many lines that run once.
add_compile_options(-O1)

add_library(gtest STATIC googletest.cpp)
target_include_directories(gtest SYSTEM PUBLIC ${GOOGLETEST_DIR}/include PRIVATE ${GOOGLETEST_DIR})
target_compile_options(gtest PRIVATE -O0)

add_compile_options(${ZORUTIL_WARNINGS})

file(GLOB support_sources CONFIGURE_DEPENDS support/*.cpp)
add_library(test_support STATIC ${support_sources})
target_include_directories(test_support PUBLIC ${CMAKE_CURRENT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/include)
target_compile_definitions(test_support PRIVATE
    ZORUTIL_SOURCE_DIR="${PROJECT_SOURCE_DIR}" ZORUTIL_BINARY_DIR="${PROJECT_BINARY_DIR}")
target_link_libraries(test_support PUBLIC gtest z)

if(NOT WIN32)
    file(GLOB posix_sources CONFIGURE_DEPENDS posix/*.cpp)
    target_sources(zorutil_objects PRIVATE ${posix_sources})
    target_include_directories(zorutil_objects PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
endif()

# zorutil_test(NAME EXPORTS|INTERNAL [WINDOWS|POSIX] SOURCES...): one GoogleTest program.
#   EXPORTS    calls the DLL, through the public headers       WINDOWS   not in the sanitizer build
#   INTERNAL   links the library's code, with all its headers  POSIX     only in the sanitizer build
function(zorutil_test name)
    cmake_parse_arguments(arg "EXPORTS;INTERNAL;WINDOWS;POSIX" "" "" ${ARGN})
    if((arg_WINDOWS AND NOT WIN32) OR (arg_POSIX AND WIN32))
        return()
    endif()
    add_executable(${name}_test ${arg_UNPARSED_ARGUMENTS})
    target_link_libraries(${name}_test PRIVATE test_support
        $<IF:$<BOOL:${arg_EXPORTS}>,zorutil::zorutil,zorutil_objects>)
    add_dependencies(${name}_test test_media)
    add_test(NAME ${name} COMMAND ${name}_test --gtest_brief=1)
endfunction()

# zorutil_test_program(NAME EXPORTS|INTERNAL SOURCES...): a program with its own main, for a script to run.
function(zorutil_test_program name kind)
    add_executable(${name} ${ARGN})
    target_link_libraries(${name} PRIVATE test_support
        $<IF:$<STREQUAL:${kind},EXPORTS>,zorutil::zorutil,zorutil_objects>)
endfunction()

# zorutil_script_test(NAME SCRIPT [ARGUMENT...]): a Python unittest script; see support/harness.py.
function(zorutil_script_test name script)
    add_test(NAME ${name} COMMAND ${ZORUTIL_PYTHON} -B ${CMAKE_CURRENT_SOURCE_DIR}/${script} ${ARGN})
    set_property(TEST ${name} PROPERTY ENVIRONMENT
        PYTHONPATH=${CMAKE_CURRENT_SOURCE_DIR}/support ZORUTIL_BINARY_DIR=${PROJECT_BINARY_DIR})
endfunction()

# zorutil_test_media(NAME SCRIPT): at build time the Python script fills the directory that it is given,
# which tests find as mediaPath("NAME").
add_custom_target(test_media)
function(zorutil_test_media name script)
    set(directory ${ZORUTIL_MEDIA_DIR}/${name})
    add_custom_command(OUTPUT ${directory}.made DEPENDS ${script}
        COMMAND ${CMAKE_COMMAND} -E rm -rf ${directory}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${directory}
        COMMAND ${ZORUTIL_PYTHON} -B ${CMAKE_CURRENT_SOURCE_DIR}/${script} ${directory}
        COMMAND ${CMAKE_COMMAND} -E touch ${directory}.made)
    add_custom_target(${name}_media DEPENDS ${directory}.made)
    add_dependencies(test_media ${name}_media)
endfunction()
