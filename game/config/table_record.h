// Base of every table record: the type id that identifies the record's class, a
// resolve step for references into other tables (none of the game's records refers to
// another table, so it does nothing) and a text form for logs.
#pragma once

#include <cstdint>
#include <string>

namespace cfg {

class Tables;

class TableRecord {
 public:
  virtual ~TableRecord() = default;
  virtual int32_t GetTypeId() const = 0;
  virtual void ResolveRef(const Tables& /*tables*/) {}
  virtual std::string ToString() const = 0;
};

}  // namespace cfg
