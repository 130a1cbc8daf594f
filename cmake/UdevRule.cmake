# SPDX-License-Identifier: MIT
# Writes the udev rule giving the user at the seat the boards of `vendor_id` (decimal or
# 0x..., 0 for any vendor) to `output`.
function(velmorpe_udev_rule output vendor_id)
  math(EXPR vendor "${vendor_id}" OUTPUT_FORMAT HEXADECIMAL)
  set(VELMORPE_UDEV_VENDOR_MATCH "")
  if(NOT vendor STREQUAL "0x0")
    string(SUBSTRING "${vendor}" 2 -1 vendor)
    string(LENGTH "${vendor}" digits)
    while(digits LESS 4)
      string(PREPEND vendor "0")
      math(EXPR digits "${digits} + 1")
    endwhile()
    # usb_id gives ID_VENDOR_ID as four lower-case hex digits
    set(VELMORPE_UDEV_VENDOR_MATCH ", ENV{ID_VENDOR_ID}==\"${vendor}\"")
  endif()
  configure_file(${PROJECT_SOURCE_DIR}/device/udev/60-velmorpe.rules.in ${output} @ONLY)
endfunction()
