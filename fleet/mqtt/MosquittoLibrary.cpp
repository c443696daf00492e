#include "fleet/mqtt/MosquittoLibrary.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#include <type_traits>

namespace fleet {

namespace {

#ifdef _WIN32
using Handle = HMODULE;
Handle openLibrary(const char* file)
{
    return LoadLibraryA(file);
}
void* entryPoint(Handle library, const char* name)
{
    return reinterpret_cast<void*>(GetProcAddress(library, name));
}
std::string lastError()
{
    return "error " + std::to_string(GetLastError());
}
#else
using Handle = void*;
Handle openLibrary(const char* file)
{
    // Local: its names stay out of the way of the program's; now: a missing entry point of a
    // library that loads is found here, not at a call.
    return dlopen(file, RTLD_NOW | RTLD_LOCAL);
}
void* entryPoint(Handle library, const char* name)
{
    return dlsym(library, name);
}
std::string lastError()
{
    const char* why = dlerror();
    return why ? why : "unknown error";
}
#endif

// The file loaded: the name the system's library of the version built against goes by.
const char* mosquittoLibraryFile()
{
#ifdef _WIN32
    return "mosquitto.dll";
#else
    // The major version of the library's file name is one behind the library's own (2.x).
    return "libmosquitto.so.1";
#endif
}

} // namespace

std::optional<MosquittoLibrary> loadMosquittoLibrary(const char* file, std::string& error)
{
    const Handle library = openLibrary(file);
    if (!library) {
        error = "cannot load the MQTT client library " + std::string(file) + ": " + lastError();
        return std::nullopt;
    }
    MosquittoLibrary loaded;
    const auto find = [&](auto& pointer, const char* name) {
        pointer = reinterpret_cast<std::remove_reference_t<decltype(pointer)>>(entryPoint(library, name));
        if (!pointer && error.empty())
            error = "the MQTT client library " + std::string(file) + " has no " + name;
        return pointer != nullptr;
    };
    error.clear();
    bool complete = true;
#define TRELMO_MOSQUITTO_FIND(name) complete = find(loaded.name, #name) && complete;
    TRELMO_MOSQUITTO_FUNCTIONS(TRELMO_MOSQUITTO_FIND)
#undef TRELMO_MOSQUITTO_FIND
    if (!complete)
        return std::nullopt;
    return loaded;
}

const MosquittoLibrary* mosquittoLibrary(std::string* error)
{
    // Loaded and initialised once, whichever thread asks first; a failure is kept too, so that
    // every client made after it is told the same reason.
    static std::string loadError;
    static const std::optional<MosquittoLibrary> library = [] {
        std::optional<MosquittoLibrary> loaded = loadMosquittoLibrary(mosquittoLibraryFile(), loadError);
        if (loaded)
            loaded->mosquitto_lib_init();
        return loaded;
    }();
    if (!library && error)
        *error = loadError;
    return library ? &*library : nullptr;
}

} // namespace fleet
