/* SPDX-License-Identifier: MIT */
/* The board access library: opens VELMOR-PE boards by product id and unit index and
 * exchanges six-byte reports with them. The library never prints anything and no call
 * throws, crashes or waits without bound on a bad board or bad arguments.
 *
 * Reports (bytes 0..5), built by the caller:
 *   write register:      2, 0x81, 0, register, value, 0
 *   read register:       2, 0x82, 0, register, 0,     0   -> answer byte 4 = value
 *   serial-number query: 2, 0x84, 0, 0,        0,     0   -> answer bytes 0..3 = serial
 *
 * Results. OpenHidDevice, WriteHidDevice and CloseHidDevice return VELMORPE_OK (0) on
 * success and VELMORPE_FAILED (1) on any failure; they never return anything else, so a
 * test for zero is all a caller needs. Why a call failed is told by VelmorpeLastError(),
 * below, never by the result.
 *
 * Time. WriteHidDevice waits at most VELMORPE_ANSWER_TIMEOUT_MS (1000 ms) for the board's
 * answer once the report has gone out, then fails with VELMORPE_ERROR_TIMEOUT; an answer
 * that arrives later is dropped, never taken for the next report's. On Windows sending the
 * report is bounded by the same 1000 ms; on Linux sending is the kernel's (a USB output
 * report is bounded there too). OpenHidDevice enumerates the system's HID devices and may
 * take as long as that does; CloseHidDevice does not wait for the board.
 *
 * Threads. The table of open handles is locked, so every call may be made from any thread,
 * and calls on different handles may run on different threads at the same time. These are
 * the caller's to avoid:
 *   - one handle used from two threads at once. The library stays whole (each report is
 *     sent and answered before the next goes out, and a close during another thread's
 *     report takes effect when that report ends), but which report goes first is not
 *     defined, and a board's transfer is a sequence that only one thread can keep in order.
 *   - OpenHidDevice filling a DeviceHandle that another thread is reading or closing: the
 *     record is the caller's memory and is written without a lock.
 * Calls are not async-signal-safe. VelmorpeLastError() belongs to the calling thread.
 *
 * Ownership. The caller owns every DeviceHandle, report and answer buffer; the library
 * keeps no pointer to any of them once a call returns. From a successful OpenHidDevice to
 * its CloseHidDevice the library owns the unit: no other handle or process can open it.
 * A process that ends without closing frees its units. The texts VelmorpeErrorText
 * returns are the library's, constant, and valid as long as the library is loaded.
 *
 * Simulated boards. With the environment variable VELMORPE_SIMULATOR naming a directory,
 * boards are served from files in it and USB is never touched: unit n is unit<n>.json (no
 * file, no board), each open, report and close is appended to unit<n>.log, and a unit is
 * held from open to close against other handles and processes. The file format is in the
 * README. */
#ifndef VELMORPE_VELMORPE_H
#define VELMORPE_VELMORPE_H

#include <stdint.h>

#if defined(_WIN32)
#if defined(VELMORPE_BUILDING_LIBRARY)
#define VELMORPE_API __declspec(dllexport)
#else
#define VELMORPE_API __declspec(dllimport)
#endif
#else
#define VELMORPE_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Version of this header; VelmorpeVersion() gives the loaded library's. */
#define VELMORPE_VERSION_MAJOR 1
#define VELMORPE_VERSION_MINOR 1
#define VELMORPE_VERSION_PATCH 0
#define VELMORPE_MAKE_VERSION(major, minor, patch) (((major) << 16) | ((minor) << 8) | (patch))
#define VELMORPE_VERSION VELMORPE_MAKE_VERSION(VELMORPE_VERSION_MAJOR, VELMORPE_VERSION_MINOR, VELMORPE_VERSION_PATCH)

/* Product id of the board, passed to every open. */
#define VELMORPE_PRODUCT_ID 13904

/* Size of a report and of the shortest answer buffer. */
#define VELMORPE_REPORT_SIZE 6
/* Answer buffer size a serial-number query needs. */
#define VELMORPE_SERIAL_ANSWER_SIZE 33

/* Longest wait for a board's answer to one report. */
#define VELMORPE_ANSWER_TIMEOUT_MS 1000

/* Results of OpenHidDevice, WriteHidDevice and CloseHidDevice. */
#define VELMORPE_OK 0
#define VELMORPE_FAILED 1

/* Reasons, as VelmorpeLastError() returns them. */
/* The last call succeeded. */
#define VELMORPE_ERROR_NONE 0
/* Open: no board answers to that unit: none plugged in, fewer boards than the unit
 * number, another product id, or (simulated) no unit<n>.json. */
#define VELMORPE_ERROR_NO_BOARD 1
/* Open: the board is there but this user may not open it (on Linux the hidraw node
 * refuses with EACCES or EPERM: the udev rule is missing or not yet applied; on Windows,
 * access denied). */
#define VELMORPE_ERROR_NO_PERMISSION 2
/* Open: the unit is held by another handle of this process or by another program. */
#define VELMORPE_ERROR_BUSY 3
/* Open or report: the board went away (unplugged, or its node vanished between the
 * listing and the open); on Linux ENODEV, or EIO once the node is gone. */
#define VELMORPE_ERROR_UNPLUGGED 4
/* Report: no answer within VELMORPE_ANSWER_TIMEOUT_MS (or, on Windows, the report could
 * not be sent within it). */
#define VELMORPE_ERROR_TIMEOUT 5
/* Any call: a null pointer, report sizes other than 6, a product id that is no USB id,
 * a unit outside 1..4, or an open into a DeviceHandle that still holds an open unit. */
#define VELMORPE_ERROR_BAD_ARGUMENT 6
/* Report or close: the DeviceHandle holds no open unit (never opened, zeroed, already
 * closed, or overwritten). */
#define VELMORPE_ERROR_NOT_OPEN 7
/* Open or report: the system or the board failed in another way (a write or read error,
 * a report sent short, a report the board refused). */
#define VELMORPE_ERROR_IO 8
/* Open: out of memory, file handles or the library's 16 open units. */
#define VELMORPE_ERROR_NO_RESOURCES 9
/* Open: VELMORPE_SIMULATOR names no directory that belongs to this user and that others
 * cannot write, or the unit's board file or its .lock or .log beside it is not usable. */
#define VELMORPE_ERROR_SIMULATOR 10

/* Opaque record filled by OpenHidDevice; the caller owns the storage. A zeroed record
 * holds no unit. */
typedef struct DeviceHandle {
    unsigned char opaque[20];
} DeviceHandle;

/* Opens unit `unit` (1..4) of the boards with product id `product_id`, filling *handle.
 * USB boards are numbered by ascending serial number (the answer to the serial-number query),
 * ties broken by USB port path, so a board's unit depends neither on plug order nor on the
 * system's device numbers; a fifth board gets no unit.
 * `input_size` and `output_size` are the report sizes and must both be 6.
 * Result: VELMORPE_OK when the unit is open (pair it with one CloseHidDevice), else
 * VELMORPE_FAILED with *handle left as it was and nothing left open; the reason is one
 * of NO_BOARD, NO_PERMISSION, BUSY, UNPLUGGED, BAD_ARGUMENT, IO, NO_RESOURCES, SIMULATOR. */
VELMORPE_API int32_t OpenHidDevice(int32_t product_id, int32_t input_size, int32_t output_size, DeviceHandle* handle,
                                   int32_t unit);

/* Sends the 6-byte `report` to the open unit and waits for its answer (an exchange: the
 * name is kept from the first version of this interface).
 * `answer` must hold at least 6 bytes, or 33 for a serial-number query; the library writes
 * no more than that. Result: VELMORPE_OK when the report was delivered and the answer
 * placed in `answer` (zero-padded); else VELMORPE_FAILED, `answer` possibly changed, and
 * the reason one of TIMEOUT, UNPLUGGED, IO, NOT_OPEN, BAD_ARGUMENT. A failed report
 * leaves the unit open: close it as usual. */
VELMORPE_API int32_t WriteHidDevice(DeviceHandle* handle, const uint8_t* report, uint8_t* answer);

/* Closes the unit opened into *handle. Result: VELMORPE_OK, or VELMORPE_FAILED for a
 * handle that was not open (never opened, zeroed, or already closed: such a record names
 * no unit, even after the same unit is opened again into another record); the reason is
 * then NOT_OPEN, or BAD_ARGUMENT for a null pointer. */
VELMORPE_API int32_t CloseHidDevice(DeviceHandle* handle);

/* Why the last of the three calls above made on this thread failed: a VELMORPE_ERROR_*
 * value, VELMORPE_ERROR_NONE when it succeeded or none was made. Each of the three calls
 * sets it, success included; other threads' calls and the calls below never change it.
 * Added in 1.1.0 with the two below: a program that must also run with an older library
 * looks them up at run time and treats their absence as "reason unknown". */
VELMORPE_API int32_t VelmorpeLastError(void);

/* A short English text for a VELMORPE_ERROR_* value ("no permission to open the board"),
 * without a final full stop; "unknown error" for other values. Never null. */
VELMORPE_API const char* VelmorpeErrorText(int32_t error);

/* The loaded library's version, as VELMORPE_MAKE_VERSION makes it; compare with
 * VELMORPE_VERSION, the version of the header a program was built with. */
VELMORPE_API int32_t VelmorpeVersion(void);

#ifdef __cplusplus
}
#endif

#endif
