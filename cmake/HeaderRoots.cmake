# Every library gets an include folder of its own in the build tree that holds only its headers,
# each under its path in the source tree ("storage/Database.h" forwards to storage/Database.h). A
# target thus sees the headers of what it links and nothing else: the updater, which links only
# storage's settings part, cannot include the database.
#
# qivtesk_headers(TARGET [FOLDER dir] [HEADERS h...])
#   FOLDER: the headers are all of dir's (relative to the current source folder; default: the
#           current folder itself), HEADERS: just these (relative to the current source folder).
function(qivtesk_headers target)
    cmake_parse_arguments(H "" "FOLDER" "HEADERS" ${ARGN})
    if(H_HEADERS)
        list(TRANSFORM H_HEADERS PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
        set(headers ${H_HEADERS})
    else()
        set(folder ${CMAKE_CURRENT_SOURCE_DIR})
        if(H_FOLDER)
            set(folder ${folder}/${H_FOLDER})
        endif()
        file(GLOB headers CONFIGURE_DEPENDS ${folder}/*.h)
    endif()
    set(root ${PROJECT_BINARY_DIR}/include/${target})
    # Forwarders of headers that are gone would still be found: start from what is there now.
    file(GLOB_RECURSE old ${root}/*.h)
    set(new)
    foreach(header IN LISTS headers)
        file(RELATIVE_PATH path ${PROJECT_SOURCE_DIR} ${header})
        list(APPEND new ${root}/${path})
        # Written only when it changes, so a new configuration rebuilds nothing.
        file(CONFIGURE OUTPUT ${root}/${path} CONTENT "#include \"${header}\"\n" @ONLY)
    endforeach()
    list(REMOVE_ITEM old ${new})
    if(old)
        file(REMOVE ${old})
    endif()
    get_target_property(type ${target} TYPE)
    if(type STREQUAL INTERFACE_LIBRARY)
        target_include_directories(${target} INTERFACE ${root})
    else()
        target_include_directories(${target} PUBLIC ${root})
    endif()
endfunction()
