// The shape every table shares: the records in file order (DataList) and by key
// (DataMap). Built from one JSON array; element i must be an object holding one record,
// and no key may repeat. Any fault throws SerializationException with the file, the
// element's index and the field, e.g. "tables/tbmap.json: /2/Id: expected a number,
// got a string". An empty array is an empty table.
#pragma once

#include <nlohmann/json.hpp>

#include <fmt/format.h>

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/config/serialization_exception.h"

namespace cfg {

class Tables;

template <typename Record, typename Key>
class KeyedTable {
 public:
  using RecordPtr = std::shared_ptr<Record>;

  const std::map<Key, RecordPtr>& DataMap() const { return _dataMap; }
  const std::vector<RecordPtr>& DataList() const { return _dataList; }

  /// The record, or nullptr when the key is absent.
  const Record* GetOrDefault(const Key& key) const {
    auto it = _dataMap.find(key);
    return it == _dataMap.end() ? nullptr : it->second.get();
  }
  /// The record; an absent key throws std::out_of_range.
  const Record& Get(const Key& key) const { return *_dataMap.at(key); }
  const Record& operator[](const Key& key) const { return Get(key); }

  void ResolveRef(const Tables& tables) {
    for (const auto& record : _dataList) record->ResolveRef(tables);
  }

 protected:
  template <typename Deserialize, typename KeyOf>
  KeyedTable(const nlohmann::json& array, const std::string& file, Deserialize deserialize, KeyOf keyOf) {
    if (!array.is_array()) throw SerializationException(file, "expected a JSON array of records");
    for (size_t i = 0; i < array.size(); ++i) {
      const nlohmann::json& element = array[i];
      RecordPtr record;
      try {
        record = deserialize(element);
      } catch (const SerializationException& e) {
        throw SerializationException(fmt::format("{}: /{}{}", file, i, e.path().empty() ? "" : "/" + e.path()),
                                     e.reason());
      }
      const Key key = keyOf(*record);
      if (!_dataMap.emplace(key, record).second)
        throw SerializationException(fmt::format("{}: /{}", file, i), fmt::format("repeated key {}", key));
      _dataList.push_back(std::move(record));
    }
  }

 private:
  std::map<Key, RecordPtr> _dataMap;
  std::vector<RecordPtr> _dataList;
};

}  // namespace cfg
