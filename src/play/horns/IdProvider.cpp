/*
 * Gives out horn ids by post-increment: 0, 1, 2 and so on.
 */
#include "play/horns/IdProvider.h"

namespace morvessa {

std::int32_t IdProvider::GetNewId() { return counter++; }

}  // namespace morvessa
