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
#include <atomic>
#include <mutex>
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

/// A table of a library's functions (Api), made at most once, on first use: load
/// fills it and says whether all is there, or sets the error. Kept for the
/// program's life, as the library stays open.
template <class Api>
class LoadedOnce {
 public:
  template <class Load>
  const Api* Get(std::string* error, Load&& load) {
    std::call_once(once_, [&] { ok_.store(load(api_, error_), std::memory_order_release); });
    if (error) *error = error_;
    return loaded();
  }
  /// The table when it was made, else null.
  const Api* loaded() const { return ok_.load(std::memory_order_acquire) ? &api_ : nullptr; }

 private:
  std::once_flag once_;
  Api api_;
  std::atomic<bool> ok_{false};
  std::string error_;
};

}  // namespace engine
