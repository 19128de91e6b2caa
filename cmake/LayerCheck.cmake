# The layer check: a library may link only libraries of the layers below its own.
#
# lx_check_layers(SOURCE_ROOT <dir> LAYERS <folder>... [NO_WIDGETS <folder>...])
#   LAYERS lists the folders below SOURCE_ROOT bottom up, one library folder each
#   ("core", "properties/io", ...). Every target defined in such a folder belongs to
#   its layer; a target that links (PUBLIC, PRIVATE or INTERFACE) a target of a layer
#   above its own stops the configuration with a message naming both. Targets of one
#   folder (a library and its program) may link each other.
#   A folder below SOURCE_ROOT that holds sources but is not listed stops it too (a folder
#   without a CMakeLists.txt belongs to the nearest one above it that has one), and so
#   does a target of a NO_WIDGETS folder that links Qt6::Widgets.
#   Targets outside SOURCE_ROOT (tests, benchmarks) are not checked.
#
# Call it when every target exists: lx_check_layers_deferred() does so at the end of
# the top-level directory.

function(_lx_layer_of_dir source_root dir out)
    set(${out} "" PARENT_SCOPE)
    file(RELATIVE_PATH rel "${source_root}" "${dir}")
    if(rel MATCHES "^\\.\\." OR rel STREQUAL "")
        return()
    endif()
    set(${out} "${rel}" PARENT_SCOPE)
endfunction()

function(_lx_collect_targets dir out)
    get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
    get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
    foreach(sub IN LISTS subdirs)
        _lx_collect_targets("${sub}" sub_targets)
        list(APPEND targets ${sub_targets})
    endforeach()
    set(${out} ${targets} PARENT_SCOPE)
endfunction()

function(lx_check_layers)
    cmake_parse_arguments(ARG "" "SOURCE_ROOT" "LAYERS;NO_WIDGETS" ${ARGN})
    get_filename_component(root "${ARG_SOURCE_ROOT}" ABSOLUTE)

    # Every folder with sources must have its place in the table.
    file(GLOB_RECURSE sources LIST_DIRECTORIES false RELATIVE "${root}"
        "${root}/*.cpp" "${root}/*.c" "${root}/*.h" "${root}/CMakeLists.txt")
    foreach(file IN LISTS sources)
        get_filename_component(folder "${file}" DIRECTORY)
        if(folder STREQUAL "")
            continue()
        endif()
        # A folder without a CMakeLists.txt of its own is part of the library above it.
        while(NOT EXISTS "${root}/${folder}/CMakeLists.txt" AND folder MATCHES "/")
            get_filename_component(folder "${folder}" DIRECTORY)
        endwhile()
        list(FIND ARG_LAYERS "${folder}" at)
        if(at EQUAL -1)
            message(FATAL_ERROR "Layer check: ${root}/${folder} holds sources but is not in the layer table")
        endif()
    endforeach()

    # The layer of every target defined below the source root (the others are not checked).
    _lx_collect_targets("${CMAKE_SOURCE_DIR}" targets)
    set(checked)
    foreach(target IN LISTS targets)
        get_target_property(dir ${target} SOURCE_DIR)
        _lx_layer_of_dir("${root}" "${dir}" layer)
        list(FIND ARG_LAYERS "${layer}" rank)
        if(rank EQUAL -1)
            continue()
        endif()
        set(_lx_rank_${target} ${rank})
        set(_lx_layer_${target} ${layer})
        list(APPEND checked ${target})
    endforeach()

    foreach(target IN LISTS checked)
        get_target_property(type ${target} TYPE)
        set(links)
        if(NOT type STREQUAL "INTERFACE_LIBRARY")
            get_target_property(direct ${target} LINK_LIBRARIES)
            if(direct)
                list(APPEND links ${direct})
            endif()
        endif()
        get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
        if(interface)
            list(APPEND links ${interface})
        endif()
        foreach(item IN LISTS links)
            string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" item "${item}")
            if(item STREQUAL "Qt6::Widgets" AND _lx_layer_${target} IN_LIST ARG_NO_WIDGETS)
                message(FATAL_ERROR "Layer check: ${target} (${_lx_layer_${target}}) links Qt6::Widgets, "
                    "which its layer may not use")
            endif()
            if(NOT DEFINED _lx_rank_${item})
                continue()
            endif()
            if(_lx_rank_${item} GREATER _lx_rank_${target})
                message(FATAL_ERROR "Layer check: ${target} (${_lx_layer_${target}}) links ${item} "
                    "(${_lx_layer_${item}}), which is above it in the layer table")
            endif()
        endforeach()
    endforeach()
endfunction()

# Runs lx_check_layers with the arguments at the end of the top-level directory, when
# every target_link_libraries call of the tree has been made.
function(lx_check_layers_deferred)
    # The arguments are fixed now (a deferred call would expand them only when it runs).
    set(args "")
    foreach(arg IN LISTS ARGN)
        string(APPEND args " [==[${arg}]==]")
    endforeach()
    cmake_language(EVAL CODE "cmake_language(DEFER DIRECTORY [==[${CMAKE_SOURCE_DIR}]==] CALL lx_check_layers ${args})")
endfunction()
