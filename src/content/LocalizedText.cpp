/*
 * Looks the key up again on each Refresh and writes the result to one target only: a UI text wins
 * over a text mesh on the same object.
 */
#include "content/LocalizedText.h"

#include "engine/GameObject.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/UIText.h"
#include "content/LocalizationManager.h"

namespace morvessa {

bool LocalizedText::Refresh() {
    std::string value = LocalizationManager::GetLocalizedValue(key);
    if (auto* ui = gameObject()->GetComponent<engine::UIText>()) {
        ui->text = value;
        return true;
    }
    if (auto* mesh = gameObject()->GetComponent<engine::TextMesh>()) {
        mesh->text = value;
        return true;
    }
    return false;
}

}  // namespace morvessa
