/*
 * Works in two passes, so that all three tables exist before ResolveRef hands the whole set to any
 * of them; an exception from the loader or a table leaves no Tables object behind.
 */
#include "game/config/tables.h"

namespace cfg {

Tables::Tables(const Loader& loader) {
  {
    Source s = loader("tblocalization");
    _tbLocalization = std::make_unique<cfg::TbLocalization>(s.json, s.file);
  }
  {
    Source s = loader("tbmap");
    _tbMap = std::make_unique<cfg::TbMap>(s.json, s.file);
  }
  {
    Source s = loader("demo_tbitem");
    _tbitem = std::make_unique<cfg::demo::Tbitem>(s.json, s.file);
  }
  _tbLocalization->ResolveRef(*this);
  _tbMap->ResolveRef(*this);
  _tbitem->ResolveRef(*this);
}

}  // namespace cfg
