// SPDX-License-Identifier: MIT
// LoadVPE: writes a configuration file into a board. One message on standard output,
// the outcome in the exit code, nothing on standard error.
#include <cstdio>
#include <exception>
#include <string>

#include "device/stoppable_library.h"
#include "loader/load_vpe.h"

int main(int argc, char** argv)
{
    // Whatever runs out (memory, most likely), the user gets the loader's kind of message and
    // status 1, not an abort; the board is not touched by then.
    try {
        std::string out;
        const auto lib = vpe::MakeLinkedHidLibrary();
        // A stop signal ends the write between two reports, with the message of a failed
        // write and 128 + the signal's number.
        vpe::StoppableLibrary stoppable(*lib);
        const int code = vpe::RunLoader(argc, argv, stoppable, out);
        std::fwrite(out.data(), 1, out.size(), stdout);
        std::fflush(stdout);
        const int signal = stoppable.StopSignal();
        return signal != 0 ? 128 + signal : code;
    } catch (const std::exception&) {
        std::fputs("\nError: Out of memory\n\n", stdout);
        std::fflush(stdout);
    }
    return vpe::kExitNoBoardOrSyntax;
}
