// LocalizationTag: marks a text widget that takes its text from the localization table.
// Its key is the widget's path in the panel (root name/child/.../widget); an untagged
// text is never changed.
#pragma once

#include "engine/scene/component.h"

class LocalizationTag : public engine::Component {};
