# Copies resources/ into the build folder. Files under resources/user/ are the
# user's to edit and are copied only when the build folder has none yet.
file(GLOB _fixed LIST_DIRECTORIES false "${SRC}/*")
foreach(f ${_fixed})
  get_filename_component(n "${f}" NAME)
  configure_file("${f}" "${DST}/${n}" COPYONLY)
endforeach()
file(GLOB _user LIST_DIRECTORIES false "${SRC}/user/*")
foreach(f ${_user})
  get_filename_component(n "${f}" NAME)
  if(NOT EXISTS "${DST}/${n}")
    configure_file("${f}" "${DST}/${n}" COPYONLY)
  endif()
endforeach()
