# Shared helpers for the libraries, the program and the tests.

set(LX_PCH_HEADER ${CMAKE_CURRENT_LIST_DIR}/pch.h)


# With CI set in the environment (at configure time) every warning fails the build.
function(lx_common_options target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter -Winvalid-pch)
    if(DEFINED ENV{CI})
        target_compile_options(${target} PRIVATE -Werror)
    endif()
    target_compile_definitions(${target} PRIVATE
        QT_NO_CAST_TO_ASCII QT_NO_URL_CAST_FROM_STRING QT_USE_QSTRINGBUILDER)
endfunction()

# One precompiled header for the whole tree: every library and test reuses it,
# instead of building a copy per target (slow to build, hundreds of MB cached).
file(WRITE ${PROJECT_BINARY_DIR}/lx_pch.cpp "// holds the shared precompiled header\n")
add_library(lx_pch STATIC ${PROJECT_BINARY_DIR}/lx_pch.cpp)
target_link_libraries(lx_pch PRIVATE Qt6::Core)
target_precompile_headers(lx_pch PRIVATE ${LX_PCH_HEADER})
lx_common_options(lx_pch)

# lx_add_library(<name> [LIBS <libs>...] [SOURCES <extra sources>...])
# Builds every .cpp/.h/.ui/.qrc of the calling folder (not its sub-folders) into
# a static library. Sources include each other as "core/error.h" and so on.
function(lx_add_library name)
    cmake_parse_arguments(ARG "" "" "LIBS;SOURCES" ${ARGN})
    file(GLOB srcs CONFIGURE_DEPENDS
        ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c
        ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.ui
        ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
    add_library(${name} STATIC ${srcs} ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src ${PROJECT_BINARY_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARG_LIBS})
    target_precompile_headers(${name} REUSE_FROM lx_pch)
    lx_common_options(${name})
    # Ninja re-runs automoc only when a header it already knows changes: a header that a
    # pull or a merge adds would stay without moc (missing vtables at link time). When the
    # folder's file list changed since the last configuration, automoc is made to run again.
    set(file_list_path ${CMAKE_CURRENT_BINARY_DIR}/${name}_files.txt)
    string(JOIN "\n" file_list ${srcs} ${ARG_SOURCES})
    if(EXISTS ${file_list_path})
        file(READ ${file_list_path} old_file_list)
        if(NOT old_file_list STREQUAL "${file_list}\n")
            file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${name}_autogen/timestamp)
        endif()
    endif()
    file(CONFIGURE OUTPUT ${file_list_path} CONTENT "${file_list}\n")
endfunction()

# lx_add_test(<name> [X11] SOURCES <files>... LIBS <libs>... [LABELS <labels>...])
# One Qt Test executable, registered with CTest. Every test runs on the
# offscreen platform with its own configuration folder, so no test touches
# the user's settings or needs a display; an X11 test runs on the X11 platform
# of a virtual display of its own (xvfb-run), one such test at a time.
# A launcher (name, its file name, its folder, the program's path relative to that folder):
# it sets the allocator's huge pages up and executes the program, which otherwise starts
# itself again for them. It links nothing but the C library.
function(lx_add_launcher name output directory program)
    add_executable(${name} ${PROJECT_SOURCE_DIR}/src/app/launcher.cpp ${PROJECT_SOURCE_DIR}/src/core/hugepagesstart.cpp)
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src)
    target_compile_definitions(${name} PRIVATE LX_LAUNCH_TARGET="${program}")
    # Only the C library: no exceptions to unwind, no C++ library to load.
    target_compile_options(${name} PRIVATE -Wall -Wextra -fno-exceptions -fno-rtti)
    target_link_options(${name} PRIVATE -Wl,--as-needed)
    if(DEFINED ENV{CI})
        target_compile_options(${name} PRIVATE -Werror)
    endif()
    set_target_properties(${name} PROPERTIES OUTPUT_NAME ${output} RUNTIME_OUTPUT_DIRECTORY ${directory}
        AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
endfunction()

# The machine every test sees, whatever the real one has: the desktop's programs (xdg-open,
# gdbus) replaced by a stand-in that records each call and refuses it, no system folders of
# data (hunspell dictionaries) or settings but the kit's, one font family, one locale, no proxy.
# A test reaches the desktop only through the kit's seams; the suite's last test fails when a
# call was recorded (tests/cmake).
set(LX_TEST_MACHINE ${PROJECT_BINARY_DIR}/test-machine)
foreach(program xdg-open gdbus)
    configure_file(${PROJECT_SOURCE_DIR}/tests/cmake/machine/desktop-standin.sh ${LX_TEST_MACHINE}/bin/${program}
        @ONLY FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE)
endforeach()
configure_file(${PROJECT_SOURCE_DIR}/tests/cmake/machine/fonts.conf ${LX_TEST_MACHINE}/fonts.conf @ONLY)
file(MAKE_DIRECTORY ${LX_TEST_MACHINE}/share/hunspell ${LX_TEST_MACHINE}/etc)

# lx_isolate_test(<test>): gives a registered test the kit's machine (see above) on top of the
# environment it has. Every test of the suite calls it, through lx_add_test or by itself.
function(lx_isolate_test name)
    set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT
        "XDG_DATA_DIRS=${LX_TEST_MACHINE}/share" "XDG_CONFIG_DIRS=${LX_TEST_MACHINE}/etc"
        "FONTCONFIG_FILE=${LX_TEST_MACHINE}/fonts.conf" "LANG=C.UTF-8" "LC_ALL=C.UTF-8"
        "LX_TEST_DESKTOP_LOG=${LX_TEST_MACHINE}/calls/${name}.txt")
    set(unset "")
    foreach(variable LANGUAGE http_proxy https_proxy ftp_proxy all_proxy no_proxy
            HTTP_PROXY HTTPS_PROXY FTP_PROXY ALL_PROXY NO_PROXY)
        list(APPEND unset "${variable}=unset:")
    endforeach()
    set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT_MODIFICATION
        "PATH=path_list_prepend:${LX_TEST_MACHINE}/bin" ${unset})
    set_property(TEST ${name} APPEND PROPERTY FIXTURES_REQUIRED lx_machine)
endfunction()

function(lx_add_test name)
    cmake_parse_arguments(ARG "X11" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} Qt6::Test)
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
    target_compile_definitions(${name} PRIVATE
        LX_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data"
        LX_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
        LX_BINARY_DIR="${PROJECT_BINARY_DIR}")
    target_precompile_headers(${name} REUSE_FROM lx_pch)
    lx_common_options(${name})
    set(platform offscreen)
    if(ARG_X11)
        set(platform xcb)
        # Servers picked at the same moment by two xvfb-run -a may collide: one at a time.
        add_test(NAME ${name} COMMAND xvfb-run -a -s "-screen 0 1600x1200x24" $<TARGET_FILE:${name}>)
        set_tests_properties(${name} PROPERTIES RESOURCE_LOCK xvfb)
    else()
        add_test(NAME ${name} COMMAND ${name})
    endif()
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 300)
    endif()
    if(ARG_LABELS)
        set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABELS}")
    endif()
    set(cfg ${PROJECT_BINARY_DIR}/test-home/${name})
    set_tests_properties(${name} PROPERTIES
        TIMEOUT ${ARG_TIMEOUT}
        ENVIRONMENT "QT_QPA_PLATFORM=${platform};XDG_CONFIG_HOME=${cfg}/config;XDG_DATA_HOME=${cfg}/data;XDG_CACHE_HOME=${cfg}/cache;HOME=${cfg}")
    lx_isolate_test(${name})
endfunction()
