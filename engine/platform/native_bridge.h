// The native bridge: static calls by class and method name with boxed arguments into
// the platform's native code, and string messages from the native side to a named
// scene object. On Android a JNI service is plugged in; on desktop no native class
// exists (every open fails), and tests plug in a fake service that records calls and
// sends messages back.
//
// Objects of the native side (an activity, a system service) come back as handles;
// NativeObject (native_object.h) owns one, calls its methods and releases it when it
// goes, as a JNI local reference must be released.
//
// Threading: calls are made on the main loop. SendMessage may be called from any
// thread (native callbacks arrive on their own threads); the messages are delivered on
// the main loop by DeliverMessages, which the FrameLoop runs once a frame, in order.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace engine {

class Scene;

/// An object living on the native side, known by a handle its service hands out
/// (0: none, the native null).
struct NativeObjectHandle {
  uint64_t id = 0;
  bool operator==(const NativeObjectHandle&) const = default;
};

/// One boxed argument or result: nothing (void), bool, int, long, float, double,
/// string, or an object's handle.
using NativeValue =
    std::variant<std::monostate, bool, int32_t, int64_t, float, double, std::string, NativeObjectHandle>;

/// A missing class or method, or an exception thrown on the native side.
class NativeCallError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// The native side as the bridge sees it.
class NativeService {
 public:
  virtual ~NativeService() = default;
  virtual bool HasClass(const std::string& className) const = 0;
  /// Calls a static method; throws NativeCallError when the method is missing or fails.
  virtual NativeValue CallStatic(const std::string& className, const std::string& method,
                                 const std::vector<NativeValue>& args) = 0;
  /// Reads a static field; throws NativeCallError when it is missing (and by default:
  /// a service that knows no objects).
  virtual NativeValue GetStaticField(const std::string& className, const std::string& field);
  /// Calls a method of a live object; throws NativeCallError as CallStatic does.
  virtual NativeValue CallMethod(NativeObjectHandle object, const std::string& method,
                                 const std::vector<NativeValue>& args);
  /// Lets the native side free an object handed out before; the handle is dead after.
  virtual void ReleaseObject(NativeObjectHandle object);
};

/// A component that receives native messages addressed to its object by method name.
class NativeMessageTarget {
 public:
  virtual ~NativeMessageTarget() = default;
  virtual void ReceiveNativeMessage(const std::string& method, const std::string& argument) = 0;
};

/// The handle of one native class, opened by name.
class NativeClass {
 public:
  /// Throws NativeCallError when no service is plugged in or it has no such class.
  static NativeClass Open(const std::string& className);
  const std::string& name() const { return name_; }
  /// Throws NativeCallError (also when the service went away since Open).
  NativeValue CallStatic(const std::string& method, const std::vector<NativeValue>& args = {}) const;
  /// A static field's value; throws NativeCallError.
  NativeValue GetStatic(const std::string& field) const;

 private:
  explicit NativeClass(std::string name) : name_(std::move(name)) {}
  std::string name_;
};

class NativeBridge {
 public:
  /// The engine's Android player class; its static field "currentActivity" holds the
  /// running activity (what system services are asked of).
  static constexpr const char* kPlayerClass = "org.bathline.engine.BathlinePlayer";

  /// Plugs in the native side (null: none, as on desktop).
  static void SetService(std::shared_ptr<NativeService> service);
  static std::shared_ptr<NativeService> Service();

  /// Queues a message for the object named objectName; thread-safe.
  static void SendMessage(const std::string& objectName, const std::string& method, const std::string& argument);
  /// Delivers the queued messages to every NativeMessageTarget component of the active
  /// object with that name; a message without a receiver is logged and dropped.
  static void DeliverMessages(Scene& scene);
  static size_t PendingMessages();
};

/// Text form of a boxed value for logs and tests ("int:3", "string:abc").
std::string DescribeNativeValue(const NativeValue& value);

}  // namespace engine
