# QuorvelGBA toolchain - gbalibs: the tonc and libgba APIs of drive C, included by
# toolchain/CMakeLists.txt after the C library.
#
# The headers of include/ go beside the C library's in lib/gba/include, where every compile
# looks. The sources (every .c and .S here) make one archive, lib/gba/libgbalibs.a, which
# gba.specs links after the program: Thumb code with interworking, each function and
# variable in a section of its own, so that --gc-sections keeps only what a program calls
# and a program that uses only the headers' registers and types links none of it.
set(gbalibs_src ${CMAKE_CURRENT_SOURCE_DIR}/gbalibs)
file(GLOB gbalibs_headers CONFIGURE_DEPENDS ${gbalibs_src}/include/*.h)
file(GLOB gbalibs_internal CONFIGURE_DEPENDS ${gbalibs_src}/*.h)
file(GLOB gbalibs_sources CONFIGURE_DEPENDS ${gbalibs_src}/*.c ${gbalibs_src}/*.S)
set(gbalibs_installed)
foreach(header ${gbalibs_headers})
  get_filename_component(name ${header} NAME)
  configure_file(${header} ${devkit}/lib/gba/include/${name} COPYONLY)
  list(APPEND gbalibs_installed ${devkit}/lib/gba/include/${name})
endforeach()
install(FILES ${gbalibs_installed} DESTINATION ${devkit_install}/lib/gba/include)

# tonc's variable-width font, made from the 8x8 font by a host program.
add_executable(gbalibs_fontgen ${gbalibs_src}/fontgen/verdana9.c)
set(verdana9 ${CMAKE_CURRENT_BINARY_DIR}/gbalibs-generated/tonc_verdana9.c)
add_custom_command(OUTPUT ${verdana9}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/gbalibs-generated
  COMMAND gbalibs_fontgen ${verdana9}
  DEPENDS gbalibs_fontgen VERBATIM COMMENT "Making tonc_verdana9.c")
list(APPEND gbalibs_sources ${verdana9})

set(libgbalibs ${devkit}/lib/gba/libgbalibs.a)
set(gbalibs_objects)
foreach(source ${gbalibs_sources})
  get_filename_component(part ${source} NAME_WE)
  set(obj ${CMAKE_CURRENT_BINARY_DIR}/gbalibs/${part}.o)
  add_custom_command(OUTPUT ${obj}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/gbalibs
    COMMAND ${QUORVELGBA_ARM_GCC} ${gba_library_flags}
            -isystem ${gbalibs_src}/include -I${gbalibs_src} -I${libc_src}
            -c ${source} -o ${obj}
    DEPENDS ${source} ${gbalibs_headers} ${gbalibs_internal} ${libc_src}/include/stdio.h
            ${libc_src}/libgbasys.h ${libc_src}/gba.specs.in
    VERBATIM COMMENT "Compiling libgbalibs ${part}.o")
  list(APPEND gbalibs_objects ${obj})
endforeach()
add_custom_command(OUTPUT ${libgbalibs}
  COMMAND ${CMAKE_COMMAND} -E rm -f ${libgbalibs}
  COMMAND ${QUORVELGBA_ARM_AR} rcs ${libgbalibs} ${gbalibs_objects}
  DEPENDS ${gbalibs_objects} VERBATIM COMMENT "Archiving libgbalibs.a")
install(FILES ${libgbalibs} DESTINATION ${devkit_install}/lib/gba)
