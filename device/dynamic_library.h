// SPDX-License-Identifier: MIT
#pragma once

#include <memory>
#include <string>

namespace vpe {

// A shared library bound at run time, unloaded again with the object.
class DynamicLibrary final {
public:
    struct Loaded;

    // Loads `file`. A bare file name is looked for beside the running program first; on Linux
    // then in ../lib beside it and along the system's search, on Windows nowhere else, since any
    // other folder (the current one, PATH) may hold a library planted by someone else.
    static Loaded Load(const std::string& file);

    ~DynamicLibrary();
    DynamicLibrary(const DynamicLibrary&) = delete;
    DynamicLibrary& operator=(const DynamicLibrary&) = delete;

    // The address of an exported function, or nullptr when the library has none of that name.
    void* Symbol(const char* name) const;

private:
    explicit DynamicLibrary(void* handle) : handle_(handle) {}
    void* handle_;
};

// The library, or why it could not be loaded ("velmorpe.dll: The specified module could not be found.").
struct DynamicLibrary::Loaded {
    std::unique_ptr<DynamicLibrary> library;
    std::string error;
};

}  // namespace vpe
