# SPDX-License-Identifier: MIT
# Every target of ours calls velmorpe_warnings() so warnings stay on and clean.
function(velmorpe_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow)
endfunction()
