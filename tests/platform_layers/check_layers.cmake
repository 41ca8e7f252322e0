# Checks that every include between the platform's areas points down the
# layers: host, then resource (the program's resources and the pointer
# images), then the control program calls and the display, then graphics
# and the character screen, then the window manager. An area may include
# itself and any area below it; the OS/2 face (include/) is open to all.
#
#   cmake -DROOT=<platform folder> -P check_layers.cmake
# Fails with one line per upward include.
if(NOT ROOT)
  message(FATAL_ERROR "ROOT (the platform folder) is not set")
endif()

set(rank_host 0)
set(rank_resource 1)
set(rank_dos 2)
set(rank_display 2)
set(rank_gpi 3)
set(rank_vio 3)
set(rank_pm 4)
set(areas host resource dos display gpi vio pm)

set(faults "")
set(checked 0)
foreach(area IN LISTS areas)
  file(GLOB_RECURSE files ${ROOT}/${area}/*.cpp ${ROOT}/${area}/*.h)
  foreach(file IN LISTS files)
    math(EXPR checked "${checked} + 1")
    file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]+\"[a-z_]+/")
    foreach(line IN LISTS lines)
      string(REGEX MATCH "\"([a-z_]+)/([^\"]*)\"" _ "${line}")
      set(target ${CMAKE_MATCH_1})
      if(NOT DEFINED rank_${target})
        continue()
      endif()
      if(rank_${target} GREATER rank_${area} OR
         (rank_${target} EQUAL rank_${area} AND NOT target STREQUAL area))
        file(RELATIVE_PATH rel ${ROOT} ${file})
        string(APPEND faults "  ${rel} includes ${target}/${CMAKE_MATCH_2}\n")
      endif()
    endforeach()
  endforeach()
endforeach()

if(checked EQUAL 0)
  message(FATAL_ERROR "no platform sources under ${ROOT}")
endif()
if(faults)
  message(FATAL_ERROR "includes that point up or across the platform's layers:\n${faults}")
endif()
message(STATUS "${checked} files, every include points down")
