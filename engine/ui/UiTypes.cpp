/*
 * Lists the UI components that are registered with TypeRegistry, in one function.
 */
#include "engine/ui/UiTypes.h"

#include "engine/content/Resources.h"
#include "engine/content/TypeInfo.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/GridLayout.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace engine {

// A new UI component needs its own line here and its header included above. Shared bases such as
// Graphic and Selectable are not listed; the concrete types built on them, such as Image and
// Toggle, are registered one by one.
void RegisterUiTypes() {
    TypeRegistry::Register<Canvas>();
    TypeRegistry::Register<CanvasScaler>();
    TypeRegistry::Register<RectTransform>();
    TypeRegistry::Register<Image>();
    TypeRegistry::Register<Text>();
    TypeRegistry::Register<RichText>();
    TypeRegistry::Register<Button>();
    TypeRegistry::Register<Toggle>();
    TypeRegistry::Register<GridLayout>();
    TypeRegistry::Register<Joystick>();
    TypeRegistry::Register<EventSystem>();
}

}  // namespace engine
