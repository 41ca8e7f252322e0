# The installation medium, build/<preset>/medium/: the bootstrap INSTALL
# (with unpack bound in), the platform library it runs on, and INSTALL.IN_,
# packed from the installation utility INSPILOT.EXE and the files it
# installs. Called once every area of the tree has been read, so that the
# targets of later areas are known.
#
# The installation utility's area names its files in the global property
# INSPILOT_PAYLOAD: entries "STORED-NAME|FILE" (FILE may be a generator
# expression such as $<TARGET_FILE:convdesk>), packed under STORED-NAME.
function(os2_install_medium)
  set(medium ${PROJECT_BINARY_DIR}/medium)
  set(pack_args)
  set(pack_depends pack)
  if(TARGET inspilot)
    list(APPEND pack_args --as=INSPILOT.EXE $<TARGET_FILE:inspilot>)
    list(APPEND pack_depends inspilot)
  else()
    message(STATUS "medium: no installation utility (target inspilot) yet; the medium installs nothing")
  endif()
  get_property(payload GLOBAL PROPERTY INSPILOT_PAYLOAD)
  foreach(entry IN LISTS payload)
    string(FIND "${entry}" "|" bar)
    string(SUBSTRING "${entry}" 0 ${bar} stored)
    math(EXPR from "${bar} + 1")
    string(SUBSTRING "${entry}" ${from} -1 file)
    list(APPEND pack_args --as=${stored} ${file})
    list(APPEND pack_depends ${file})
  endforeach()
  get_property(payload_targets GLOBAL PROPERTY INSPILOT_PAYLOAD_TARGETS)
  list(APPEND pack_depends ${payload_targets})
  if(NOT pack_args)
    # pack needs one file at least: an empty note keeps the medium well formed.
    file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/EMPTY.TXT "This medium holds no installation utility.\n")
    list(APPEND pack_args ${CMAKE_CURRENT_BINARY_DIR}/EMPTY.TXT)
  endif()

  add_custom_command(OUTPUT ${medium}/INSTALL.IN_
    COMMAND ${CMAKE_COMMAND} -E make_directory ${medium}
    COMMAND pack ${medium}/INSTALL.IN_ ${pack_args}
    DEPENDS ${pack_depends}
    COMMENT "Packing the installation medium's INSTALL.IN_"
    VERBATIM)
  set(libraries $<TARGET_FILE:os2>)
  set(library_targets os2)
  if(TARGET os2sdl)
    list(APPEND libraries $<TARGET_FILE:os2sdl>)
    list(APPEND library_targets os2sdl)
  endif()
  add_custom_command(OUTPUT ${medium}/INSTALL
    COMMAND ${CMAKE_COMMAND} -E make_directory ${medium}
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:install_program> ${medium}/INSTALL
    COMMAND ${CMAKE_COMMAND} -E copy ${libraries} ${medium}/
    DEPENDS install_program ${library_targets}
    COMMENT "Writing the installation medium's INSTALL"
    VERBATIM)
  add_custom_target(medium ALL DEPENDS ${medium}/INSTALL ${medium}/INSTALL.IN_)
endfunction()
