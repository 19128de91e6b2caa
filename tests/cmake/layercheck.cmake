# Configures small scratch projects that use cmake/LayerCheck.cmake and checks which ones the
# layer check lets through. Layers, bottom up: low, mid, high.

function(write path text)
    file(WRITE "${path}" "${text}")
endfunction()

# scratch(<case> <expected: ok or the start of the message> <links of low> <links of high> [<top-level tail>])
function(scratch name expected low_links high_links)
    set(root "${WORK_DIR}/${name}")
    file(REMOVE_RECURSE "${root}")
    foreach(layer low mid high)
        write("${root}/src/${layer}/${layer}.c" "int ${layer}(void) { return 0; }\n")
    endforeach()
    write("${root}/src/low/CMakeLists.txt" "add_library(low STATIC low.c)\n${low_links}\n")
    write("${root}/src/mid/CMakeLists.txt" "add_library(mid STATIC mid.c)\ntarget_link_libraries(mid PUBLIC low)\n")
    write("${root}/src/high/CMakeLists.txt" "add_executable(high high.c)\n${high_links}\n")
    if(name STREQUAL "unlisted folder")
        write("${root}/src/extra/extra.c" "int extra(void) { return 0; }\n")
    endif()
    write("${root}/CMakeLists.txt" "cmake_minimum_required(VERSION 3.25)
project(scratch LANGUAGES C)
include(\"${LX_SOURCE_DIR}/cmake/LayerCheck.cmake\")
set(layers low mid high)
foreach(dir IN LISTS layers)
    add_subdirectory(src/\${dir})
endforeach()
lx_check_layers_deferred(SOURCE_ROOT \${CMAKE_CURRENT_SOURCE_DIR}/src LAYERS \${layers} NO_WIDGETS low)
${ARGN}
")
    execute_process(COMMAND "${CMAKE_COMMAND}" -S "${root}" -B "${root}/build" -G "${GENERATOR}"
        RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    string(REGEX REPLACE "[ \t\r\n]+" " " output "${output}")
    if(expected STREQUAL "ok")
        if(NOT result EQUAL 0)
            message(FATAL_ERROR "${name}: refused, but the links go downwards:\n${output}")
        endif()
    else()
        if(result EQUAL 0)
            message(FATAL_ERROR "${name}: configured, but the layer check should have refused it")
        endif()
        string(FIND "${output}" "${expected}" at)
        if(at EQUAL -1)
            message(FATAL_ERROR "${name}: refused without the message \"${expected}\":\n${output}")
        endif()
    endif()
    message(STATUS "${name}: as expected")
endfunction()

scratch("downward links" ok "" "target_link_libraries(high PRIVATE mid low)")
scratch("program of its folder's library" ok "" "add_library(highlib STATIC high.c)
target_link_libraries(high PRIVATE highlib mid)")
scratch("upward public link" "Layer check: low (low) links high (high), which is above it"
    "target_link_libraries(low PUBLIC high)" "")
scratch("upward private link" "Layer check: low (low) links mid (mid), which is above it"
    "target_link_libraries(low PRIVATE mid)" "")
scratch("upward interface link" "Layer check: low (low) links mid (mid)"
    "target_link_libraries(low INTERFACE mid)" "")
scratch("upward link added later" "Layer check: low (low) links high (high)" "" ""
    "target_link_libraries(low PRIVATE high)")
scratch("widgets in a layer without them" "Layer check: low (low) links Qt6::Widgets"
    "add_library(Qt6::Widgets INTERFACE IMPORTED)\ntarget_link_libraries(low PRIVATE Qt6::Widgets)" "")
scratch("unlisted folder" "src/extra holds sources but is not in the layer table" "" "")
