# Run when installing (install(SCRIPT)), or on its own with -P: writes the browsers'
# native-messaging host manifests, system-wide, naming the installed host. Under the
# prefix /usr the configuration files go to /etc, as Chromium and Google Chrome look
# there; under any other prefix they stay inside it.
# Needs CMAKE_INSTALL_PREFIX and MIREL_NMH_TEMPLATES (the folder of the templates
# native-host.<browser>.json.in); honours DESTDIR.
set(_prefix "${CMAKE_INSTALL_PREFIX}")
if(_prefix STREQUAL "/usr")
  set(_etc "/etc")
else()
  set(_etc "${_prefix}/etc")
endif()
set(_host "${_prefix}/bin/mirel-native-host")
# A JSON string: a backslash and a double quote of the prefix are escaped.
string(REPLACE "\\" "\\\\" _host "${_host}")
string(REPLACE "\"" "\\\"" _host "${_host}")
foreach(_target "firefox|${_prefix}/lib/mozilla/native-messaging-hosts"
                "chromium|${_etc}/chromium/native-messaging-hosts"
                "chromium|${_etc}/opt/chrome/native-messaging-hosts")
  string(FIND "${_target}" "|" _bar)
  string(SUBSTRING "${_target}" 0 ${_bar} _kind)
  math(EXPR _bar "${_bar} + 1")
  string(SUBSTRING "${_target}" ${_bar} -1 _dir)
  file(READ "${MIREL_NMH_TEMPLATES}/native-host.${_kind}.json.in" _template)
  string(REPLACE "{{HOST_PATH}}" "${_host}" _text "${_template}")
  file(MAKE_DIRECTORY "$ENV{DESTDIR}${_dir}")
  file(WRITE "$ENV{DESTDIR}${_dir}/mirel.native_host.json" "${_text}")
  message(STATUS "Installing: $ENV{DESTDIR}${_dir}/mirel.native_host.json")
endforeach()
