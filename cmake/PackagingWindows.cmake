# SPDX-License-Identifier: MIT
# The Windows zip: the programs and velmorpe.dll side by side in bin/, the C header and
# import library for other programs, a sample file and a README of its own.
install(TARGETS velmorpe RUNTIME DESTINATION bin ARCHIVE DESTINATION lib)
install(FILES device/include/velmorpe/velmorpe.h DESTINATION include/velmorpe)
install(FILES packaging/windows/README.txt samples/arcade-2player.VPE tool/TEXT_FORMAT.md DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME velmorpe)
set(CPACK_PACKAGE_FILE_NAME velmorpe-${PROJECT_VERSION}-windows-x64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES ON)
include(CPack)

if(VELMORPE_BUILD_GUI)
  include(cmake/InstallerWindows.cmake)
endif()
