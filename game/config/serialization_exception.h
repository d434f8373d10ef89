// The error a table read raises for a value of the wrong kind, a missing key, an
// element that is not an object or a repeated key. Reading is strict: a bad value is
// this error, never a default. A record's reader names the field; the table that reads
// the record adds the file and the row, so the message that reaches the log reads
//   tables/tbmap.json: /2/Id: expected a number, got a string
#pragma once

#include <stdexcept>
#include <string>

namespace cfg {

class SerializationException : public std::runtime_error {
 public:
  /// path: where inside the element ("Id", or "" for the element itself).
  SerializationException(std::string path, std::string what)
      : std::runtime_error(path.empty() ? what : path + ": " + what), path_(std::move(path)), what_(std::move(what)) {}

  const std::string& path() const { return path_; }
  const std::string& reason() const { return what_; }

 private:
  std::string path_;
  std::string what_;
};

}  // namespace cfg
