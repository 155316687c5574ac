#include "play/horns/HornIndex.h"

#include "engine/data/FieldList.h"

namespace morvessa {

HornIndex HornIndex::Clone() const {
    return HornIndex(index, horn ? horn->Clone() : std::make_shared<HornSettings>(), false);
}

std::string HornIndex::ToString() const {
    return "HORN(index: " + std::to_string(index) + ", settings: " + (horn ? horn->ToString() : "null") + ")";
}

namespace {

// The horn is held by reference, so it is read into a fresh object each time:
// two pinned entries never end up sharing one horn by accident.
engine::ValueIO<std::shared_ptr<HornSettings>> SharedHornIO() {
    return {[](const engine::Json& json, std::shared_ptr<HornSettings>& out, const std::string& where,
               engine::TemplateErrors& errors) {
                HornSettings value = out ? *out : HornSettings();
                if (!engine::FieldList<HornSettings>::Of().ReadObject(json, &value, where, errors)) return false;
                out = std::make_shared<HornSettings>(value);
                return true;
            },
            [](const std::shared_ptr<HornSettings>& value) {
                return engine::FieldList<HornSettings>::Of().WriteObject(value ? *value : HornSettings());
            }};
}

}  // namespace

void HornIndex::DeclareFields(engine::FieldList<HornIndex>& fields) {
    fields.Add("index", &HornIndex::index).Min(0);
    fields.Add("horn", &HornIndex::horn, SharedHornIO());
}

}  // namespace morvessa
