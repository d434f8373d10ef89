// Registers the interface widgets with the ComponentRegistry so that panel templates
// can build widget trees: RectTransform, Canvas, CanvasScaler, CanvasGroup,
// GraphicRaycaster, RectMask2D, Image (UIImage), RawImage, Text, Button, Toggle,
// ScrollRect, GridLayoutGroup, ContentSizeFitter, with their fields and enum names.
// The program calls it once at start-up, before the first template is instantiated.
#pragma once

namespace engine {

void RegisterUiComponents();

}  // namespace engine
