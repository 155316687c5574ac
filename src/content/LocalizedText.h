#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/data/FieldList.h"

namespace morvessa {

// Puts the localized text of `key` on this object's text (UI text or world
// text mesh). Done at the first frame, so it works both for templates and for
// objects built in code that set `key` right after adding the component.
class LocalizedText : public engine::Component {
public:
    std::string key;

    static void DeclareFields(engine::FieldList<LocalizedText>& f) { f.Add("key", &LocalizedText::key); }

    void Start() override { Refresh(); }
    // Writes the text again (after changing `key`). False when the object has no text.
    bool Refresh();
};

}  // namespace morvessa
