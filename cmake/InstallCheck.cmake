# Registered before any other install rule, so it runs first: an install whose files are not all
# built (the programs built without their icons, say) stops before it copies anything, rather than
# leaving programs in bin/ without what a desktop needs of them.
set(QIVTESK_ICON_FILES)
foreach(size IN LISTS QIVTESK_ICON_SIZES)
    list(APPEND QIVTESK_ICON_FILES
        ${CMAKE_BINARY_DIR}/desktop/icons/hicolor/${size}x${size}/apps/qiv-tesk.png)
endforeach()
configure_file(${CMAKE_CURRENT_LIST_DIR}/InstallNeeds.cmake.in
    ${CMAKE_BINARY_DIR}/InstallNeeds.cmake.gen @ONLY)
file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/InstallNeeds.cmake
    INPUT ${CMAKE_BINARY_DIR}/InstallNeeds.cmake.gen)
install(CODE "include(\"${CMAKE_BINARY_DIR}/InstallNeeds.cmake\")")
