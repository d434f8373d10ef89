#include "engine/core/shared_library.h"

#include <dlfcn.h>

namespace engine {

std::shared_ptr<SharedLibrary> SharedLibrary::Open(std::initializer_list<std::string_view> names, std::string& error) {
  error.clear();
  for (std::string_view n : names) {
    const std::string name(n);
    // Symbols stay local: a library opened late must not change what the program's
    // own names resolve to. It is never unmapped: libraries such as the cipher one
    // register exit handlers that must still be there when the process ends.
    if (void* handle = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE)) {
      error.clear();
      return std::shared_ptr<SharedLibrary>(new SharedLibrary(handle, name));
    }
    const char* why = dlerror();
    if (!error.empty()) error += "; ";
    error += why ? why : name + ": cannot be opened";
  }
  if (error.empty()) error = "no library named";
  return nullptr;
}

SharedLibrary::~SharedLibrary() { dlclose(handle_); }

void* SharedLibrary::Address(const char* symbol) const {
  dlerror();
  return dlsym(handle_, symbol);
}

}  // namespace engine
