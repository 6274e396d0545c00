# The window definitions compiled into a program as the resource ":/torvek/definitions", where
# tests/DefaultFields.h reads the fields' defaults: nothing is read from the source tree when the
# program runs, whoever runs it.
function(torvek_window_definitions target)
  file(GLOB_RECURSE definitions CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/main/*.ui)
  qt_add_resources(${target} window_definitions PREFIX /torvek/definitions
                   BASE ${PROJECT_SOURCE_DIR}/main FILES ${definitions})
endfunction()
