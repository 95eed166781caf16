# The desktop entry with the MIME types the player opens, and its icon.
# packaging/mime-types.list is the one list of types: the entry and the
# program (which names them on the session bus) are both made from it.

set(_mime_list ${PROJECT_SOURCE_DIR}/packaging/mime-types.list)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_mime_list})
file(STRINGS ${_mime_list} _lines)
set(POMREL_MIME_TYPE_LIST "")
foreach(_line IN LISTS _lines)
  string(STRIP "${_line}" _line)
  if(_line AND NOT _line MATCHES "^#")
    list(APPEND POMREL_MIME_TYPE_LIST "${_line}")
  endif()
endforeach()

list(JOIN POMREL_MIME_TYPE_LIST ";" POMREL_MIME_TYPES)
set(POMREL_MIME_TYPES "${POMREL_MIME_TYPES};")
set(POMREL_DESKTOP_FILE ${CMAKE_BINARY_DIR}/packaging/pomrel-player-xp.desktop)
configure_file(${PROJECT_SOURCE_DIR}/packaging/pomrel-player-xp.desktop.in ${POMREL_DESKTOP_FILE} @ONLY)

set(_types_cpp "// Made by the build from packaging/mime-types.list.\n#include \"app/DesktopTypes.h\"\n\n")
string(APPEND _types_cpp "std::span<const char* const> DesktopMimeTypes() {\n    static constexpr const char* kTypes[] = {\n")
foreach(_type IN LISTS POMREL_MIME_TYPE_LIST)
  string(APPEND _types_cpp "        \"${_type}\",\n")
endforeach()
string(APPEND _types_cpp "    };\n    return kTypes;\n}\n")
# Written only when it changes, so a new configure does not rebuild it.
file(WRITE ${CMAKE_BINARY_DIR}/generated/DesktopTypes.cpp.new "${_types_cpp}")
configure_file(${CMAKE_BINARY_DIR}/generated/DesktopTypes.cpp.new ${CMAKE_BINARY_DIR}/generated/DesktopTypes.cpp
  COPYONLY)
target_sources(pomrel_core PRIVATE ${CMAKE_BINARY_DIR}/generated/DesktopTypes.cpp)

# The icon: our SVG, and the PNG sizes of the hicolor theme drawn from it.
set(POMREL_ICON_SVG ${PROJECT_SOURCE_DIR}/packaging/icons/pomrel-player-xp.svg)
set(POMREL_ICON_SIZES 16 22 24 32 48 64 128 256)
set(POMREL_ICON_DIR ${CMAKE_BINARY_DIR}/icons/hicolor)
find_program(POMREL_RSVG rsvg-convert)
set(POMREL_ICON_PNGS "")
if(POMREL_RSVG)
  foreach(_size IN LISTS POMREL_ICON_SIZES)
    set(_png ${POMREL_ICON_DIR}/${_size}x${_size}/apps/pomrel-player-xp.png)
    add_custom_command(OUTPUT ${_png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${POMREL_ICON_DIR}/${_size}x${_size}/apps
      COMMAND ${POMREL_RSVG} -w ${_size} -h ${_size} -o ${_png} ${POMREL_ICON_SVG}
      DEPENDS ${POMREL_ICON_SVG}
      COMMENT "Drawing the ${_size}x${_size} icon")
    list(APPEND POMREL_ICON_PNGS ${_png})
  endforeach()
  add_custom_target(desktop_icons ALL DEPENDS ${POMREL_ICON_PNGS})
else()
  message(WARNING "rsvg-convert (librsvg2-bin) missing: only the scalable icon is installed")
endif()
