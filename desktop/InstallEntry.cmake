# Runs at install time: writes a desktop entry whose Exec names the installed program by its full
# path (a prefix such as ~/.local/bin is not always on the desktop's PATH) and installs it.
# Set by the caller: ENTRY_SOURCE, ENTRY_BUILD, ENTRY_PROGRAM, BINDIR, DATADIR.
if(IS_ABSOLUTE "${BINDIR}")
    set(exec "${BINDIR}/${ENTRY_PROGRAM}")
else()
    set(exec "${CMAKE_INSTALL_PREFIX}/${BINDIR}/${ENTRY_PROGRAM}")
endif()
# Exec's own quoting: a path with reserved characters goes in double quotes, with \ " ` $
# escaped, and every backslash doubled again by the string escapes of the file.
if(NOT exec MATCHES "^[A-Za-z0-9/._+,=@:-]+$")
    string(REPLACE "\\" "\\\\\\\\" exec "${exec}")
    string(REGEX REPLACE "([\"`$])" "\\\\\\\\\\1" exec "${exec}")
    set(exec "\"${exec}\"")
endif()
string(REPLACE "%" "%%" exec "${exec}")
set(QIVTESK_EXEC "${exec}")
configure_file("${ENTRY_SOURCE}" "${ENTRY_BUILD}" @ONLY)
if(IS_ABSOLUTE "${DATADIR}")
    set(applications "${DATADIR}/applications")
else()
    set(applications "${CMAKE_INSTALL_PREFIX}/${DATADIR}/applications")
endif()
file(INSTALL "${ENTRY_BUILD}" DESTINATION "${applications}")
