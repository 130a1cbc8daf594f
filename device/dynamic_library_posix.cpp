// SPDX-License-Identifier: MIT
#include <dlfcn.h>
#include <unistd.h>

#include <climits>

#include "device/dynamic_library.h"

namespace vpe {
namespace {

// Directory of the running program, so that a build tree or an install prefix finds
// the library that was built or installed beside the program first.
std::string ProgramDirectory()
{
    char path[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return {};
    std::string dir(path, static_cast<std::size_t>(n));
    const auto slash = dir.rfind('/');
    return slash == std::string::npos ? std::string{} : dir.substr(0, slash);
}

}  // namespace

DynamicLibrary::Loaded DynamicLibrary::Load(const std::string& file)
{
    if (file.find('/') == std::string::npos) {
        const std::string dir = ProgramDirectory();
        for (const std::string& candidate : {dir + "/" + file, dir + "/../lib/" + file}) {
            if (dir.empty())
                break;
            if (void* handle = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL))
                return {std::unique_ptr<DynamicLibrary>(new DynamicLibrary(handle)), {}};
        }
    }
    if (void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL))
        return {std::unique_ptr<DynamicLibrary>(new DynamicLibrary(handle)), {}};
    const char* error = dlerror();
    return {nullptr, error ? std::string(error) : file + ": cannot be loaded"};
}

DynamicLibrary::~DynamicLibrary() { dlclose(handle_); }

void* DynamicLibrary::Symbol(const char* name) const { return dlsym(handle_, name); }

}  // namespace vpe
