/* SPDX-License-Identifier: MIT */
/* The board access library: opens VELMOR-PE boards by product id and unit index and
 * exchanges six-byte reports with them. One header, three calls. Every call returns
 * 0 on success and something else on failure; callers test only for zero. The library
 * never prints anything.
 *
 * Reports (bytes 0..5), built by the caller:
 *   write register:      2, 0x81, 0, register, value, 0
 *   read register:       2, 0x82, 0, register, 0,     0   -> answer byte 4 = value
 *   serial-number query: 2, 0x84, 0, 0,        0,     0   -> answer bytes 0..3 = serial
 *
 * With the environment variable VELMORPE_SIMULATOR naming a directory, boards are served
 * from files in it and USB is never touched: unit n is unit<n>.json (no file, no board),
 * each open, report and close is appended to unit<n>.log, and a unit is held from open to
 * close against other handles and processes. The file format is in the README. */
#ifndef VELMORPE_VELMORPE_H
#define VELMORPE_VELMORPE_H

#include <stdint.h>

#if defined(_WIN32)
#  if defined(VELMORPE_BUILDING_LIBRARY)
#    define VELMORPE_API __declspec(dllexport)
#  else
#    define VELMORPE_API __declspec(dllimport)
#  endif
#else
#  define VELMORPE_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Product id of the board, passed to every open. */
#define VELMORPE_PRODUCT_ID 13904

/* Size of a report and of the shortest answer buffer. */
#define VELMORPE_REPORT_SIZE 6
/* Answer buffer size a serial-number query needs. */
#define VELMORPE_SERIAL_ANSWER_SIZE 33

/* Opaque record filled by OpenHidDevice; the caller owns the storage. */
typedef struct DeviceHandle {
    unsigned char opaque[20];
} DeviceHandle;

/* Opens unit `unit` (1..4) of the boards with product id `product_id`, filling *handle.
 * USB boards are numbered by ascending serial number (the answer to the serial-number query),
 * ties broken by USB port path, so a board's unit depends neither on plug order nor on the
 * system's device numbers; a fifth board gets no unit.
 * `input_size` and `output_size` are the report sizes and must both be 6.
 * Result: 0 when the unit is open (pair it with one CloseHidDevice); other: no such unit,
 * the unit is held by another handle or process, *handle still holds an open unit, or it
 * could not be opened. A failed open leaves nothing open. */
VELMORPE_API int32_t OpenHidDevice(int32_t product_id, int32_t input_size, int32_t output_size,
                                   DeviceHandle *handle, int32_t unit);

/* Sends the 6-byte `report` to the open unit and waits, for a bounded time, for its answer.
 * `answer` must hold at least 6 bytes, or 33 for a serial-number query; the library writes
 * no more than that. Result: 0 when the report was delivered and the answer placed in
 * `answer`; other: I/O failure, time-out, or a handle that is not open. */
VELMORPE_API int32_t WriteHidDevice(DeviceHandle *handle, const uint8_t *report, uint8_t *answer);

/* Closes the unit opened into *handle. Result: 0, or other for a handle that was not open
 * (never opened, zeroed, or already closed: such a record names no unit, even after the
 * same unit is opened again into another record). */
VELMORPE_API int32_t CloseHidDevice(DeviceHandle *handle);

#ifdef __cplusplus
}
#endif

#endif
