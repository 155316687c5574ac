#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/data/FieldList.h"
#include "engine/render/SpriteSheets.h"

namespace morvessa {

// Shows a sprite whose name depends on the language: the sprite at `folder`
// followed by the localized text of `key`, on this object's UI image or, when
// it has none, its sprite renderer. A missing sprite leaves the picture as it was.
class LocalizedImage : public engine::Component {
public:
    std::string key;
    std::string folder;

    static void DeclareFields(engine::FieldList<LocalizedImage>& f) {
        f.Add("key", &LocalizedImage::key);
        f.Add("folder", &LocalizedImage::folder);
    }

    void Start() override { Refresh(); }
    // False when the sprite does not exist or there is nothing to show it on.
    bool Refresh();

    // "UI/flags/" + "flag_es": first as a single-sprite resource, then as the
    // sprite "flag_es" of the sheet "UI/flags". Empty when neither exists.
    static engine::SpriteRef FindSprite(const std::string& path);
};

}  // namespace morvessa
