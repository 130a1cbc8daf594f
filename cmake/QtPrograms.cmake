# SPDX-License-Identifier: MIT
# What every Qt program and Qt test of ours needs beyond linking Qt.

# Qt for Windows is static: a platform plugin other than the Windows one must be linked in by
# name. The offscreen one serves the tests and `VELMORPE --wiring-sheet` where there is no screen.
function(velmorpe_qt_program target)
  if(WIN32)
    qt_import_plugins(${target} INCLUDE Qt6::QOffscreenIntegrationPlugin)
  endif()
endfunction()

# The offscreen platform on Windows takes its fonts from one folder and, for a family it lacks,
# the first family there: a folder of the faces the tests see on Linux, DejaVu Sans first.
if(WIN32)
  set(VELMORPE_TEST_FONTS ${CMAKE_BINARY_DIR}/test-fonts)
  file(MAKE_DIRECTORY ${VELMORPE_TEST_FONTS})
  foreach(face dejavu/DejaVuSans dejavu/DejaVuSans-Bold liberation/LiberationMono-Regular
               liberation/LiberationMono-Bold liberation/LiberationSans-Regular liberation/LiberationSans-Bold)
    get_filename_component(name ${face} NAME)
    file(CREATE_LINK /usr/share/fonts/truetype/${face}.ttf ${VELMORPE_TEST_FONTS}/${name}.ttf SYMBOLIC)
  endforeach()
endif()

# Headless settings for a Qt test ("QT_QPA_PLATFORM=offscreen" and any further NAME=VALUE).
# Wine drops QT_* variables and hands WINEQT_* to the program as QT_*, so under wine the same
# settings go in that form, with the fonts above and Qt's messages on standard error.
function(velmorpe_gui_test_environment test)
  set(environment QT_QPA_PLATFORM=offscreen ${ARGN})
  if(WIN32)
    foreach(setting ${environment})
      if(setting MATCHES "^QT_")
        list(APPEND environment WINE${setting})
      endif()
    endforeach()
    list(APPEND environment WINEQT_QPA_FONTDIR=Z:${VELMORPE_TEST_FONTS} WINEQT_FORCE_STDERR_LOGGING=1)
  endif()
  set_tests_properties(${test} PROPERTIES ENVIRONMENT "${environment}")
  # The headless window tests: what `scripts/check.sh --repeat N` runs again and again under load.
  set_property(TEST ${test} APPEND PROPERTY LABELS gui)
endfunction()
