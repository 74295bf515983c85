cmake_minimum_required(VERSION 3.22)
# Copies resources/ into the build folder. Files under resources/user/ are the
# user's to edit and are copied only when the build folder has none yet; so are the
# language files, which a translator may edit in place, and the pages supplied beside
# the program (the context-menu pages and the help page), which a user may adapt.
set(_once add_to_TB.htm del_from_TB.htm help.html)
file(GLOB _fixed LIST_DIRECTORIES false "${SRC}/*")
foreach(f ${_fixed})
  get_filename_component(n "${f}" NAME)
  if((n IN_LIST _once OR n MATCHES "\\.lng$") AND EXISTS "${DST}/${n}")
    continue()
  endif()
  configure_file("${f}" "${DST}/${n}" COPYONLY)
endforeach()
file(GLOB _user LIST_DIRECTORIES false "${SRC}/user/*")
foreach(f ${_user})
  get_filename_component(n "${f}" NAME)
  if(NOT EXISTS "${DST}/${n}")
    configure_file("${f}" "${DST}/${n}" COPYONLY)
  endif()
endforeach()

# The browser extension, one folder per browser (each loads as an unpacked extension):
# its manifest, the scripts and pages, the two context-menu pages and the program's
# icon in the sizes the browsers ask for.
foreach(b firefox chromium)
  set(_ext "${DST}/browser/${b}")
  configure_file("${SRC}/browser/manifest.${b}.json" "${_ext}/manifest.json" COPYONLY)
  file(GLOB _js LIST_DIRECTORIES false "${SRC}/browser/*.js" "${SRC}/browser/*.html")
  foreach(f ${_js} "${SRC}/add_to_TB.htm" "${SRC}/del_from_TB.htm")
    get_filename_component(n "${f}" NAME)
    configure_file("${f}" "${_ext}/${n}" COPYONLY)
  endforeach()
  foreach(size 16 32 48 64 96 128)
    configure_file("${SRC}/desktop/icons/org.example.mirel-${size}.png"
                   "${_ext}/icons/mirel-${size}.png" COPYONLY)
  endforeach()
endforeach()
