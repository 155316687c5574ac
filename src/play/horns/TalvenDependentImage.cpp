/*
 * Gives whiteTalven to the object's UIImage or, failing that, to its SpriteRenderer, once at
 * Start; with neither component nothing happens.
 */
#include "play/horns/TalvenDependentImage.h"

#include "engine/GameObject.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/UIImage.h"

namespace morvessa {

void TalvenDependentImage::Start() {
    if (auto* image = gameObject()->GetComponent<engine::UIImage>()) {
        image->sprite = whiteTalven;
    } else if (auto* sprite = gameObject()->GetComponent<engine::SpriteRenderer>()) {
        sprite->sprite = whiteTalven;
    }
}

}  // namespace morvessa
