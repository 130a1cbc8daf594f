# SPDX-License-Identifier: MIT
# VELMOR-PE-Setup-<version>.exe: the editor, the console programs and the board library, put
# together by NSIS (packaging/windows/installer.nsi) from stripped copies of the programs.
find_program(VELMORPE_MAKENSIS makensis REQUIRED)
set(stage ${CMAKE_BINARY_DIR}/installer-stage)
set(VELMORPE_INSTALLER ${CMAKE_BINARY_DIR}/VELMOR-PE-Setup-${PROJECT_VERSION}.exe)
set(programs VELMORPE velmorpe LoadVPE velmorpe-tool velmorpe-sim)
set(strip_programs)
foreach(program ${programs})
  list(APPEND strip_programs COMMAND ${CMAKE_STRIP} -o ${stage}/$<TARGET_FILE_NAME:${program}> $<TARGET_FILE:${program}>)
endforeach()
set(documents ${PROJECT_SOURCE_DIR}/packaging/windows/README.txt ${PROJECT_SOURCE_DIR}/tool/TEXT_FORMAT.md
              ${PROJECT_SOURCE_DIR}/samples/arcade-2player.VPE)
add_custom_command(OUTPUT ${VELMORPE_INSTALLER}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${stage}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${stage}
  ${strip_programs}
  COMMAND ${CMAKE_COMMAND} -E copy ${documents} ${stage}
  COMMAND ${VELMORPE_MAKENSIS} -V2 -DVERSION=${PROJECT_VERSION} -DSTAGE=${stage} -DICON=${VELMORPE_WINDOWS_ICON}
          -DOUTFILE=${VELMORPE_INSTALLER} ${PROJECT_SOURCE_DIR}/packaging/windows/installer.nsi
  DEPENDS ${programs} ${documents} ${VELMORPE_WINDOWS_ICON} ${PROJECT_SOURCE_DIR}/packaging/windows/installer.nsi
  VERBATIM)
add_custom_target(installer ALL DEPENDS ${VELMORPE_INSTALLER})

if(VELMORPE_BUILD_TESTS AND VELMORPE_WINE)
  add_subdirectory(tests/installer)
endif()
