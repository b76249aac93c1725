# Compiler settings shared by every target of the project.
add_library(osmira_options INTERFACE)
target_compile_options(osmira_options INTERFACE -Wall -Wextra -Wpedantic -Wshadow
    -Wnon-virtual-dtor -Woverloaded-virtual -Wimplicit-fallthrough
    # Styles are written with designated initializers that name only what they set.
    -Wno-missing-field-initializers)
if(OSMIRA_WERROR)
    target_compile_options(osmira_options INTERFACE -Werror)
endif()
target_compile_definitions(osmira_options INTERFACE
    QT_NO_FOREACH QT_NO_CAST_TO_ASCII QT_RESTRICTED_CAST_FROM_ASCII QT_NO_URL_CAST_FROM_STRING
    QT_NO_KEYWORDS)
if(OSMIRA_SANITIZE)
    # GCC leaves float-to-integer overflow out of "undefined"; clang has it in.
    target_compile_options(osmira_options INTERFACE -fsanitize=address,undefined
        -fsanitize=float-cast-overflow -fno-omit-frame-pointer
        -fno-sanitize-recover=undefined,float-cast-overflow)
    target_link_options(osmira_options INTERFACE -fsanitize=address,undefined
        -fsanitize=float-cast-overflow)
    # Every test links the whole library with its debug information: compressed, the build tree
    # takes about a fifth less space, and the sanitizers still report files and lines.
    target_compile_options(osmira_options INTERFACE -gz)
    target_link_options(osmira_options INTERFACE -gz)
endif()
if(OSMIRA_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(FATAL_ERROR "OSMIRA_FUZZ needs clang (libFuzzer)")
    endif()
    target_compile_options(osmira_options INTERFACE -fsanitize=fuzzer-no-link,address,undefined
        -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    target_link_options(osmira_options INTERFACE -fsanitize=address,undefined)
endif()

# Folder where the build writes the sample content pack.
set(OSMIRA_CONTENT_BUILD_DIR "${CMAKE_BINARY_DIR}/content")
# Folder, relative to the install prefix, where the content pack is installed.
set(OSMIRA_CONTENT_INSTALL_DIR "${CMAKE_INSTALL_DATADIR}/osmira/content")

set(OSMIRA_SANITIZER_ENV
    "ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=0"
    "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/cmake/lsan.supp:print_suppressions=0"
    "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")

# osmira_add_test(NAME name SOURCES a.cpp ... [LIBS ...] [TIMEOUT s])
# Registers one Qt Test executable, run offscreen against the sample content pack.
function(osmira_add_test)
    cmake_parse_arguments(T "" "NAME;TIMEOUT" "SOURCES;LIBS" ${ARGN})
    add_executable(${T_NAME} ${T_SOURCES})
    target_link_libraries(${T_NAME} PRIVATE osmira osmira_testsupport Qt6::Test ${T_LIBS})
    add_dependencies(${T_NAME} osmira_audio osmira_video osmira_network)
    add_test(NAME ${T_NAME} COMMAND ${T_NAME})
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 120)
    endif()
    set_tests_properties(${T_NAME} PROPERTIES TIMEOUT ${T_TIMEOUT}
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;OSMIRA_TEST_CONTENT=${OSMIRA_CONTENT_BUILD_DIR};OSMIRA_SOURCE_DIR=${CMAKE_SOURCE_DIR};QT_PLUGIN_PATH=${CMAKE_BINARY_DIR}/src;${OSMIRA_SANITIZER_ENV}")
endfunction()
