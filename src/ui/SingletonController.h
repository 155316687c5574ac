#pragma once

#include <string>
#include <string_view>

#include "core/LogUtil.h"
#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/data/Templates.h"

namespace morvessa {

// A shared panel of which a scene needs at most one: found when it is there
// (shown or hidden), created from its template when it is not. Panels derive
// from SingletonController<ThePanel>.
template <class T>
class SingletonController : public engine::Component {
public:
    // Any existing one, active or not; the first found.
    static T* SearchMe(engine::Engine& engine) { return engine.scenes().template FindObjectOfType<T>(true); }

    // The existing one, switched on, or a new one under `parent`.
    static T* GetMe(engine::GameObject& parent, std::string_view resourcePath) {
        if (T* found = SearchMe(parent.scene().engine())) {
            found->gameObject()->SetActive(true);
            return found;
        }
        return Create(parent, resourcePath);
    }

    // A new one from the template at `resourcePath`, under `parent` (its
    // template position taken as local to it), in the parent's scene. Null, logged, when the
    // template cannot be built or has no T.
    static T* Create(engine::GameObject& parent, std::string_view resourcePath) {
        auto* templates = parent.scene().engine().template GetSystem<engine::Templates>();
        if (!templates) {
            LogUtil::Error("SingletonController: no templates to create " + std::string(resourcePath) + " from");
            return nullptr;
        }
        auto created = templates->Instantiate(resourcePath, &parent, parent.scene());
        if (!created) return nullptr;
        T* panel = created.value()->template GetComponent<T>();
        if (!panel) LogUtil::Error("SingletonController: " + std::string(resourcePath) + " has no panel component");
        return panel;
    }
};

}  // namespace morvessa
