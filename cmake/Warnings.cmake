# SPDX-License-Identifier: MIT
option(VELMORPE_WERROR "Treat compiler warnings as errors" OFF)
# Every target of ours calls velmorpe_warnings() so warnings stay on and clean.
function(velmorpe_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow)
  if(VELMORPE_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
