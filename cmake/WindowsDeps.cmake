# SPDX-License-Identifier: MIT
# What a Windows build takes from the Debian host: the header-only JSON library and
# GoogleTest built from its sources with the cross compiler. Neither may bring the host's
# own include directory into the build, so both are set up here by hand.
set(velmorpe_third_party ${CMAKE_BINARY_DIR}/third_party)
file(MAKE_DIRECTORY ${velmorpe_third_party}/include ${velmorpe_third_party}/cmake)
if(NOT EXISTS ${velmorpe_third_party}/include/nlohmann)
  file(CREATE_LINK /usr/include/nlohmann ${velmorpe_third_party}/include/nlohmann SYMBOLIC)
endif()
file(WRITE ${velmorpe_third_party}/cmake/nlohmann_jsonConfig.cmake
  "if(NOT TARGET nlohmann_json::nlohmann_json)\n"
  "  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)\n"
  "  set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${velmorpe_third_party}/include)\n"
  "endif()\n")
set(nlohmann_json_DIR ${velmorpe_third_party}/cmake CACHE PATH "" FORCE)

if(VELMORPE_BUILD_TESTS)
  set(VELMORPE_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources built for Windows")
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
  add_subdirectory(${VELMORPE_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
  foreach(lib gtest gtest_main gmock gmock_main)
    if(NOT TARGET GTest::${lib})
      add_library(GTest::${lib} ALIAS ${lib})
    endif()
  endforeach()
endif()

# Listing a test program's cases runs it (under wine): leave that to test time, so a build
# never starts wine.
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
