/*
 * Finds a sprite by a path made of a folder and a localized text, and shows it on the object's
 * UIImage or, without one, its SpriteRenderer.
 */
#include "content/LocalizedImage.h"

#include "engine/GameObject.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/UIImage.h"
#include "content/LocalizationManager.h"
#include "util/MyUtils.h"

namespace morvessa {

engine::SpriteRef LocalizedImage::FindSprite(const std::string& path) {
    if (engine::SpriteRef single = MyUtils::GetSingleSprite(path)) return single;
    std::size_t slash = path.find_last_of('/');
    // Both parts must be non-empty: "UI/icons/play" splits into "UI/icons" and "play", while
    // "play", "/play" and "UI/" give an empty reference.
    if (slash == std::string::npos || slash == 0 || slash + 1 >= path.size()) return {};
    return MyUtils::GetMultipleSprite(std::string_view(path).substr(0, slash), std::string_view(path).substr(slash + 1));
}

bool LocalizedImage::Refresh() {
    // No separator is inserted, so folder must bring its own trailing slash.
    engine::SpriteRef sprite = FindSprite(folder + LocalizationManager::GetLocalizedValue(key));
    if (!sprite) return false;
    if (auto* image = gameObject()->GetComponent<engine::UIImage>()) {
        image->sprite = sprite;
        return true;
    }
    if (auto* renderer = gameObject()->GetComponent<engine::SpriteRenderer>()) {
        renderer->sprite = sprite;
        return true;
    }
    return false;
}

}  // namespace morvessa
