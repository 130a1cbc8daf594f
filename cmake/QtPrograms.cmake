# SPDX-License-Identifier: MIT
# What every Qt program and Qt test of ours needs beyond linking Qt.

# Qt for Windows is static: a platform plugin other than the Windows one must be linked in by
# name. The offscreen one serves the tests and `VELMORPE --wiring-sheet` where there is no screen.
function(velmorpe_qt_program target)
  if(WIN32)
    qt_import_plugins(${target} INCLUDE Qt6::QOffscreenIntegrationPlugin)
  endif()
endfunction()

# Headless settings for a Qt test ("QT_QPA_PLATFORM=offscreen" and any further NAME=VALUE).
# Wine drops QT_* variables and hands WINEQT_* to the program as QT_*, so under wine the same
# settings go in that form, with DejaVu for the offscreen platform's fonts and Qt's messages
# on standard error.
function(velmorpe_gui_test_environment test)
  set(environment QT_QPA_PLATFORM=offscreen ${ARGN})
  if(WIN32)
    foreach(setting ${environment})
      if(setting MATCHES "^QT_")
        list(APPEND environment WINE${setting})
      endif()
    endforeach()
    list(APPEND environment WINEQT_QPA_FONTDIR=Z:/usr/share/fonts/truetype/dejavu WINEQT_FORCE_STDERR_LOGGING=1)
  endif()
  set_tests_properties(${test} PROPERTIES ENVIRONMENT "${environment}")
endfunction()
