# SPDX-License-Identifier: MIT
# Desktop integration, manual pages and the Debian package.
install(FILES data/velmorpe.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES data/velmorpe-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME velmorpe.xml)
install(FILES data/velmorpe.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(page LoadVPE VELMORPE velmorpe-sim)
  install(FILES doc/man/${page}.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
install(FILES samples/arcade-2player.VPE DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
install(FILES tool/TEXT_FORMAT.md README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
# Front-end hooks and the Ansible module, for users to link or copy where their tools look.
set(velmorpe_integrations ${CMAKE_INSTALL_DATADIR}/velmorpe/integrations)
install(PROGRAMS integrations/velmorpe-hook.sh DESTINATION ${velmorpe_integrations})
install(PROGRAMS integrations/retropie/runcommand-onstart.sh integrations/retropie/runcommand-onend.sh
        DESTINATION ${velmorpe_integrations}/retropie)
install(PROGRAMS integrations/batocera/velmorpe.sh DESTINATION ${velmorpe_integrations}/batocera)
install(FILES integrations/ansible/library/velmorpe_board.py DESTINATION ${velmorpe_integrations}/ansible/library)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velmorpe)
set(CPACK_PACKAGE_VENDOR "VELMOR-PE configuration tools")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Editor and loader for VELMOR-PE USB keyboard-encoder boards")
set(CPACK_PACKAGE_CONTACT "velmorpe maintainers <velmorpe@localhost>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# A cross-built package is for the target's architecture, not the build machine's.
if(CMAKE_CROSSCOMPILING AND CMAKE_LIBRARY_ARCHITECTURE)
  execute_process(COMMAND dpkg-architecture -t ${CMAKE_LIBRARY_ARCHITECTURE} -qDEB_HOST_ARCH
                  OUTPUT_VARIABLE VELMORPE_DEB_ARCH OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET
                  COMMAND_ERROR_IS_FATAL ANY)
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${VELMORPE_DEB_ARCH})
endif()
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
# Dependencies come from the binaries themselves; our own library is inside the package.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR}/bin)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "udev, fonts-dejavu-core, fonts-liberation")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_CURRENT_SOURCE_DIR}/packaging/postinst
  ${CMAKE_CURRENT_SOURCE_DIR}/packaging/postrm)
include(CPack)
