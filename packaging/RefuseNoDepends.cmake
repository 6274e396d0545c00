# Run by cpack once it has made the package. Without dpkg-shlibdeps (dpkg-dev) cpack makes a
# package that depends on nothing and says so in a single warning; such a package installs where
# the program cannot start, so it is removed and cpack fails.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(NOT package MATCHES "\\.deb$")
    continue()
  endif()
  execute_process(COMMAND dpkg-deb --field ${package} Depends
                  OUTPUT_VARIABLE depends OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status)
  if(NOT status EQUAL 0 OR NOT depends MATCHES "libqt6widgets6" OR NOT depends MATCHES "libjpeg")
    file(REMOVE ${package})
    message(FATAL_ERROR "${package} names no Qt or no libjpeg among its dependencies "
                        "(Depends: \"${depends}\"), so it is not made. dpkg-shlibdeps finds them: "
                        "scripts/deps.sh package installs it.")
  endif()
endforeach()
