#pragma once

#include "engine/Component.h"
#include "engine/Event.h"
#include "core/Enumerations.h"

namespace morvessa {

// The hero chooser. There is one hero for now, so choosing does nothing;
// the panel only shows and hides.
class TalvenSelectorController : public engine::Component {
public:
    static inline engine::Event<> OnFirstTalvenSelected;

    void Show();
    void Hide();
    void SelectLightTalven() {}
    void SelectDarkTalven() {}
    void SelectInitialTalven(TalvenType /*type*/) {}
};

}  // namespace morvessa
