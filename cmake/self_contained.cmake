# What a setup file carries must run on a machine that has nothing but
# glibc and a POSIX sh: the installer links SDL2 (built here from Debian's
# source, X11 and Wayland loaded at run time), FreeType, libpng and zlib
# statically, and the unzip program is Info-ZIP UnZip built from Debian's
# source with bzip2 linked in. The sources are fetched at the pinned versions and built
# once per build directory, when CMake configures it.
#
# Sanitizer and fuzz builds instrument the project's own code only; they
# keep the system's shared SDL2 and FreeType rather than build SDL2 again.

function(tolvane_build_third_party script folder)
  set(destination ${CMAKE_BINARY_DIR}/third_party/${folder})
  execute_process(COMMAND ${CMAKE_SOURCE_DIR}/scripts/${script} ${destination}
                  RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "scripts/${script} failed (${result}); see ${destination}")
  endif()
endfunction()

# The default unzip program of tolvane-pack, beside it in bin/.
tolvane_build_third_party(build-unzip.sh unzip)
file(MAKE_DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
file(COPY_FILE ${CMAKE_BINARY_DIR}/third_party/unzip/unzip
     ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/unzip ONLY_IF_DIFFERENT)

if(TOLVANE_ASAN OR TOLVANE_TSAN OR TOLVANE_FUZZ)
  set(TOLVANE_SELF_CONTAINED OFF)
  pkg_check_modules(SDL2 IMPORTED_TARGET sdl2)
  if(SDL2_FOUND)
    add_library(tolvane_sdl2 ALIAS PkgConfig::SDL2)
  endif()
  add_library(tolvane_freetype ALIAS PkgConfig::FREETYPE)
  add_library(tolvane_png ALIAS PNG::PNG)
  return()
endif()

set(TOLVANE_SELF_CONTAINED ON)
# Every function and object in a section of its own, so that the linker
# leaves out of the installer what it never calls.
add_compile_options(-ffunction-sections -fdata-sections)
tolvane_build_third_party(build-sdl2.sh sdl2)
set(sdl2_prefix ${CMAKE_BINARY_DIR}/third_party/sdl2)
add_library(tolvane_sdl2 STATIC IMPORTED GLOBAL)
set_target_properties(tolvane_sdl2 PROPERTIES
  IMPORTED_LOCATION ${sdl2_prefix}/lib/libSDL2.a
  INTERFACE_INCLUDE_DIRECTORIES ${sdl2_prefix}/include
  INTERFACE_LINK_LIBRARIES "Threads::Threads;${CMAKE_DL_LIBS};m")
set(SDL2_FOUND TRUE)

# Debian's static archives, in link order; FreeType's dependencies are the
# ones `pkg-config --static --libs freetype2` names.
function(tolvane_static_library target)
  set(paths)
  foreach(name ${ARGN})
    find_library(static_${name} NAMES lib${name}.a REQUIRED)
    list(APPEND paths ${static_${name}})
  endforeach()
  add_library(${target} INTERFACE)
  target_link_libraries(${target} INTERFACE ${paths} m)
endfunction()
tolvane_static_library(tolvane_png png16 z)
target_include_directories(tolvane_png INTERFACE ${PNG_INCLUDE_DIRS})
tolvane_static_library(tolvane_freetype freetype png16 z brotlidec brotlicommon)
target_include_directories(tolvane_freetype INTERFACE ${FREETYPE_INCLUDE_DIRS})
