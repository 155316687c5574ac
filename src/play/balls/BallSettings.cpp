/*
 * Turns a ball's settings into text, checking that a gift exists before reading it.
 */
#include "play/balls/BallSettings.h"

namespace morvessa {

std::string BallSettings::ToString() const {
    return "BallSettings(type: " + morvessa::ToString(type) + ", color: " + morvessa::ToString(color) +
           ", gift: " + (gift ? gift->ToString() : std::string()) + ");";
}

}  // namespace morvessa
