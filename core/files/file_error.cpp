// SPDX-License-Identifier: MIT
#include "core/files/file_error.h"

#include "core/files/read_file.h"

namespace vpe::files {
namespace {

std::string WithReason(const char* what, const std::string& system)
{
    return system.empty() ? std::string(what) : std::string(what) + ": " + system;
}

}  // namespace

std::string FileError::Phrase() const
{
    switch (problem) {
    case FileProblem::Missing:
        return "does not exist";
    case FileProblem::Folder:
        return "is a folder, not a regular file";
    case FileProblem::NotRegular:
        return "is not a regular file";
    case FileProblem::TooLarge:
        return "is larger than " + std::to_string(kReadLimit >> 20) + " MiB";
    case FileProblem::ReadOnly:
        return "is read-only";
    case FileProblem::CannotFollow:
        return WithReason("is a link that cannot be followed", system);
    case FileProblem::CannotOpen:
        return WithReason("cannot be opened", system);
    case FileProblem::CannotRead:
        return WithReason("cannot be read", system);
    case FileProblem::CannotCreate:
        return WithReason("cannot be created", system);
    case FileProblem::CannotWrite:
        return WithReason("cannot be written", system);
    case FileProblem::CannotReplace:
        return WithReason("cannot be replaced", system);
    }
    return WithReason("cannot be used", system);
}

}  // namespace vpe::files
