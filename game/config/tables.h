// All configuration tables, built once at start-up from the table assets and read-only
// afterwards: the interface texts ("tblocalization"), the levels ("tbmap") and the
// sample items ("demo_tbitem"), built in that order and then resolved in that order.
// The loader gives a table's parsed JSON and the file to name in errors; it throws
// SerializationException when the asset is missing or not JSON.
#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>

#include "game/config/tb_localization.h"
#include "game/config/tb_map.h"
#include "game/config/tbitem.h"

namespace cfg {

class Tables {
 public:
  struct Source {
    nlohmann::json json;
    std::string file;  // named in error messages
  };
  using Loader = std::function<Source(const std::string& assetName)>;

  explicit Tables(const Loader& loader);

  const cfg::TbLocalization& TbLocalization() const { return *_tbLocalization; }
  const cfg::TbMap& TbMap() const { return *_tbMap; }
  const cfg::demo::Tbitem& Tbitem() const { return *_tbitem; }

 private:
  std::unique_ptr<cfg::TbLocalization> _tbLocalization;
  std::unique_ptr<cfg::TbMap> _tbMap;
  std::unique_ptr<cfg::demo::Tbitem> _tbitem;
};

}  // namespace cfg
