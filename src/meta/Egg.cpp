/*
 * Pays out an egg's items in list order and prints them; an empty egg grants nothing and prints
 * Egg[].
 */
#include "meta/Egg.h"

namespace morvessa {

void Egg::AddToInventory() const {
    for (const EggContent& item : list) item.GiveContent();
}

std::string Egg::ToString() const {
    std::string text = "Egg[";
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (i > 0) text += ", ";
        text += list[i].ToString();
    }
    return text + "]";
}

}  // namespace morvessa
