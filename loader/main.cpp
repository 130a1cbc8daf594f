// SPDX-License-Identifier: MIT
// LoadVPE: writes a configuration file into a board. One message on standard output,
// the outcome in the exit code, nothing on standard error.
#include <cstdio>
#include <string>

#include "loader/load_vpe.h"

int main(int argc, char** argv)
{
    std::string out;
    const auto lib = vpe::MakeLinkedHidLibrary();
    const int code = vpe::RunLoader(argc, argv, *lib, out);
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fflush(stdout);
    return code;
}
