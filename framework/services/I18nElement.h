#pragma once

#include <string>

#include "engine/core/Ref.h"
#include "framework/core/BaseManager.h"

namespace engine {
class RichText;
class Text;
}  // namespace engine

namespace Varnel::Pubkit {

/// Translates the text of its object: the authored text is the key, rewritten in the player's
/// language at creation and at every language switch.
class I18nElement : public BaseManager {
    ENGINE_REFLECT(I18nElement, BaseManager)

    bool usingRichText = false;

    void Awake() override;
    void OnDestroyNotQuitting() override;

    /// Rewrites the text from its key in the current language.
    void UpdateText();
    const std::string& key() const { return _key; }

private:
    std::string _key;
    engine::Ref<engine::Text> _text;
    engine::Ref<engine::RichText> _richText;
    bool _registered = false;
};

}  // namespace Varnel::Pubkit
