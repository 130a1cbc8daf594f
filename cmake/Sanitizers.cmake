# SPDX-License-Identifier: MIT
if(VELMORPE_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
# ThreadSanitizer, apart from the others (they cannot share a build). scripts/test.sh builds
# only the tests that run transfers on a worker thread with it (target worker_thread_tests,
# ctest label worker-thread), which keeps its cost small.
option(VELMORPE_TSAN "Build with ThreadSanitizer (clang)" OFF)
if(VELMORPE_TSAN)
  if(VELMORPE_SANITIZE)
    message(FATAL_ERROR "VELMORPE_TSAN and VELMORPE_SANITIZE need builds of their own")
  endif()
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()
