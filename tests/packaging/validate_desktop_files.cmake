# Validates the menu entry, the AppStream metainfo (no error, warning or pedantic remark; an
# "info" of a newer tag than the validator knows is allowed) and the MIME type (it must build
# a MIME database whose globs and magic name the suite's recordings).
foreach(tool DESKTOP_FILE_VALIDATE APPSTREAMCLI UPDATE_MIME_DATABASE)
  if(NOT ${tool})
    message("${tool} not found: install desktop-file-utils, appstream and shared-mime-info")
    cmake_language(EXIT 77)
  endif()
endforeach()

execute_process(COMMAND ${DESKTOP_FILE_VALIDATE} ${PACKAGING}/pravex.desktop
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0 OR NOT out STREQUAL "")
  message(FATAL_ERROR "desktop-file-validate pravex.desktop:\n${out}")
endif()

execute_process(COMMAND ${APPSTREAMCLI} validate --no-net --pedantic ${PACKAGING}/org.vantor.pravex.metainfo.xml
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0 OR out MATCHES "(^|\n)[EWP]: ")
  message(FATAL_ERROR "appstreamcli validate --pedantic:\n${out}")
endif()

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/packages)
configure_file(${PACKAGING}/pravex-mime.xml ${WORK}/packages/pravex.xml COPYONLY)
execute_process(COMMAND ${UPDATE_MIME_DATABASE} ${WORK} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0 OR NOT EXISTS ${WORK}/application/x-vantor-recording.xml)
  message(FATAL_ERROR "update-mime-database did not take pravex-mime.xml:\n${out}")
endif()
file(READ ${WORK}/globs2 globs)
foreach(glob "*.RAW" "*.raw")
  string(FIND "${globs}" "application/x-vantor-recording:${glob}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the MIME database has no glob ${glob} for recordings:\n${globs}")
  endif()
endforeach()
file(READ ${WORK}/magic magic HEX)
string(FIND "${magic}" "52415744" at)  # "RAWD"
if(at EQUAL -1)
  message(FATAL_ERROR "the MIME database has no magic \"RAWD\" for recordings")
endif()
