# qivtesk_add_module(NAME SOURCES...): a part of the programs in a library of its own, loaded at
# run time (support/ProgramModule) by the commands that use it, so that qiv-tesk-cli's other runs
# start without its libraries. It is built beside the programs, where a build and a Windows folder
# find it; an installed copy finds it in QIVTESK_MODULE_DIR (relative to bin/), out of bin/.
set(QIVTESK_MODULE_INSTALL_DIR ${CMAKE_INSTALL_LIBDIR}/qiv-tesk)
file(RELATIVE_PATH QIVTESK_MODULE_DIR /prefix/${CMAKE_INSTALL_BINDIR}
    /prefix/${QIVTESK_MODULE_INSTALL_DIR})

function(qivtesk_add_module name)
    add_library(${name} MODULE ${ARGN})
    # The same file name on every platform but for the suffix: qivtesk-net.so, qivtesk-net.dll.
    set_target_properties(${name} PROPERTIES PREFIX "" LIBRARY_OUTPUT_DIRECTORY
        ${CMAKE_BINARY_DIR}/bin)
    target_link_libraries(${name} PRIVATE qivtesk_options)
    install(TARGETS ${name} LIBRARY DESTINATION ${QIVTESK_MODULE_INSTALL_DIR} COMPONENT programs)
endfunction()
