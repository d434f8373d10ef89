// A shared library opened at run time (dlopen), for dependencies that only some runs
// need: the network and cipher libraries pull in dozens of further libraries whose
// loading and relocation cost every start several megabytes and milliseconds, even
// when the run never sends a request. Open tries the given file names in turn (the
// versioned soname first); Symbol looks a function up by name, typed by the
// declaration the library's own header gives, so calls through it are checked as if
// linked. Once opened, a library stays mapped until the process ends. Thread-safe as
// dlopen.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class SharedLibrary {
 public:
  /// The first of names that opens; null (and error set) when none does.
  static std::shared_ptr<SharedLibrary> Open(std::initializer_list<std::string_view> names, std::string& error);
  ~SharedLibrary();
  SharedLibrary(const SharedLibrary&) = delete;
  SharedLibrary& operator=(const SharedLibrary&) = delete;

  /// The file name that opened.
  const std::string& name() const { return name_; }
  /// The address of a symbol; null when the library has none of that name.
  void* Address(const char* symbol) const;
  /// A function of the library as the type its header declares:
  /// `lib.Symbol<decltype(curl_easy_init)>("curl_easy_init")`.
  template <class Function>
  Function* Symbol(const char* symbol) const {
    return reinterpret_cast<Function*>(Address(symbol));
  }
  /// Looks symbol up into out; when it is missing, the first such error is kept
  /// in error (so a list of lookups names the first gap).
  template <class Function>
  bool Bind(const char* symbol, Function*& out, std::string& error) const {
    out = Symbol<Function>(symbol);
    if (!out && error.empty()) error = name_ + " has no " + symbol;
    return out != nullptr;
  }

 private:
  SharedLibrary(void* handle, std::string name) : handle_(handle), name_(std::move(name)) {}
  void* handle_;
  std::string name_;
};

}  // namespace engine
