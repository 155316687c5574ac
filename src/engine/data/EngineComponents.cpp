/*
 * Declares the template settings of the engine's built-in components and hands them to a
 * ComponentRegistry. Each Register call passes a name and a lambda that fills a FieldList with
 * JSON keys and the members they set; that list then reads, checks and writes the members.
 * Enumerations, sprites and padding need more than FieldList's default forms, so helpers in the
 * unnamed namespace supply their readers and writers. Settings inherited from a shared base are
 * declared by small templates that several lambdas call. The fields keep references to the enum
 * tables, so those tables must have static storage.
 */
#include "engine/data/EngineComponents.h"

#include <optional>
#include <string>
#include <string_view>

#include "engine/GameObject.h"
#include "engine/audio/AudioSource.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/SpriteSheets.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIScrollView.h"
#include "engine/ui/UISlider.h"
#include "engine/ui/UIText.h"

namespace engine {
namespace {

// Engine enumerations by the names used in code (Dynamic, MiddleCenter...).
template <class E, std::size_t N>
struct EnumNames {
    // The position in the array is the enumerator's numeric value, so the names must follow the
    // enumeration's order, starting at 0 and without gaps. N has to equal the number of names
    // given: a missing one would leave a null pointer for Parse to compare against.
    const char* names[N];
    // The match is exact and case-sensitive. With kBodyTypes, "Static" gives index 2 and so the
    // BodyType with value 2, while "static" gives nullopt, which EnumIO reports as an unknown
    // value.
    std::optional<E> Parse(std::string_view text) const {
        for (std::size_t i = 0; i < N; ++i)
            if (text == names[i]) return static_cast<E>(i);
        return std::nullopt;
    }
    // A value past the table is written as its number instead of reading outside the array, so
    // value 3 with kBodyTypes becomes "3". A negative value turns into a huge unsigned index and
    // takes the same branch.
    std::string Name(E value) const {
        auto i = static_cast<std::size_t>(value);
        return i < N ? names[i] : std::to_string(i);
    }
};

constexpr EnumNames<BodyType, 3> kBodyTypes{{"Dynamic", "Kinematic", "Static"}};
// Shared by TextMesh, UIText and the layout groups, so a change of order here changes what all of
// them load.
constexpr EnumNames<TextAlignment, 9> kAlignments{{"UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft",
                                                    "MiddleCenter", "MiddleRight", "LowerLeft", "LowerCenter",
                                                    "LowerRight"}};
constexpr EnumNames<UIImage::FillMethod, 2> kFillMethods{{"Horizontal", "Vertical"}};

// B is separate from T so that the member may belong to a base class, as childAlignment does for
// VerticalLayout. Both lambdas hold names by reference for as long as the field exists, so pass a
// table with static storage, not a temporary.
template <class T, class E, class B, std::size_t N>
void AddEnum(FieldList<T>& f, std::string name, E B::*member, const EnumNames<E, N>& names) {
    // The writer is wrapped in std::function by hand because Add deduces E from that parameter
    // too, and a bare lambda would make the deduction fail.
    f.Add(std::move(name), member, [&names](std::string_view s) { return names.Parse(s); },
          std::function<std::string(E)>([&names](E e) { return names.Name(e); }));
}

// A sprite is {"sheet": "props", "name": "crate_red"}, a single
// sprite resource "Particles/soft", or null for none. Unknown sprites are
// refused here rather than drawn as the magenta stand-in.
ValueIO<SpriteRef> SpriteIO() {
    // The accepted forms are tried in turn, and out is assigned only on success, so a failed read
    // leaves it as it was.
    return {[](const Json& json, SpriteRef& out, const std::string& where, TemplateErrors& errors) {
                if (json.is_null()) {
                    out = SpriteRef();
                    return true;
                }
                if (json.is_string()) {
                    SpriteRef ref = SpriteSheets::GetSingle(json.get_ref<const std::string&>());
                    if (!ref || ref.placeholder()) {
                        errors.push_back({"", where, "unknown sprite " + fields_detail::Got(json)});
                        return false;
                    }
                    out = ref;
                    return true;
                }
                // Exactly two keys are allowed, so {"sheet": "props", "name": "crate_red", "flip":
                // true} falls through to the general error at the end. The contains tests must
                // come before the indexing, because operator[] on a const json requires the key to
                // exist.
                if (json.is_object() && json.size() == 2 && json.contains("sheet") && json.contains("name") &&
                    json["sheet"].is_string() && json["name"].is_string()) {
                    const auto& sheet = json["sheet"].get_ref<const std::string&>();
                    const auto& name = json["name"].get_ref<const std::string&>();
                    // Asking Has first lets the error name both sheet and sprite; the result of
                    // Get is not checked afterwards.
                    if (!SpriteSheets::Has(sheet, name)) {
                        errors.push_back({"", where, "unknown sprite \"" + name + "\" in sheet \"" + sheet + "\""});
                        return false;
                    }
                    out = SpriteSheets::Get(sheet, name);
                    return true;
                }
                return fields_detail::ExpectFailed(
                    errors, where, "a sprite {\"sheet\": .., \"name\": ..}, a sprite path or null", json);
            },
            [](const SpriteRef& ref) -> Json {
                // An empty reference is written as null, which the reader turns back into an empty
                // one. Other sprites are written in the sheet and name form, even if they were
                // read from a plain string.
                if (!ref) return nullptr;
                return Json{{"sheet", ref.sheet()}, {"name", ref.name()}};
            }};
}

// T is the concrete collider, while the pointers name Collider2D; Add converts them, which
// requires Collider2D to be a base of T. Bounds refuse a value and do not clamp it: a bounciness
// of 1.5 is reported as "must be at most 1.0" and the member keeps its old value.
template <class T>
void ColliderFields(FieldList<T>& f) {
    f.Add("isTrigger", &Collider2D::isTrigger);
    f.Add("offset", &Collider2D::offset);
    // Min is inclusive, so a friction of exactly 0 passes.
    f.Add("friction", &Collider2D::friction).Min(0.f);
    f.Add("bounciness", &Collider2D::bounciness).Range(0.f, 1.f);
    f.Add("density", &Collider2D::density).Min(0.f);
}

// A caller must not declare "color" or "raycastTarget" again, since a repeated name in one list
// makes FieldList abort.
template <class T>
void UIElementFields(FieldList<T>& f) {
    f.Add("color", &UIElement::color);
    f.Add("raycastTarget", &UIElement::raycastTarget);
}

template <class T>
void LayoutFields(FieldList<T>& f) {
    f.Add("padding", &LayoutGroup::padding, ValueIO<Padding>{
        [](const Json& json, Padding& out, const std::string& where, TemplateErrors& errors) {
            if (!json.is_object()) return fields_detail::ExpectFailed(errors, where, "an object", json);
            // Starting from the current padding keeps the sides that the template does not name:
            // {"left": 8} over left 1, right 2, top 3, bottom 4 gives 8, 2, 3, 4. An empty object
            // succeeds and changes nothing.
            Padding p = out;
            bool ok = true;
            for (auto it = json.begin(); it != json.end(); ++it) {
                // The pointer goes into the copy p, not into out, so one bad side cannot leave out
                // half changed.
                float* side = it.key() == "left" ? &p.left : it.key() == "right" ? &p.right
                            : it.key() == "top" ? &p.top : it.key() == "bottom" ? &p.bottom : nullptr;
                if (!side) {
                    errors.push_back({"", where, "unknown setting \"" + it.key() + "\""});
                    ok = false;
                } else {
                    // ReadFloat stands before ok so that it still runs after an earlier failure;
                    // the other way round, short-circuiting would hide later errors. With where
                    // "padding", {"left": "a", "top": "b"} reports both padding.left and
                    // padding.top.
                    ok = fields_detail::ReadFloat(it.value(), *side, where + "." + it.key(), errors) && ok;
                }
            }
            if (ok) out = p;
            return ok;
        },
        [](const Padding& p) { return Json{{"left", p.left}, {"right", p.right}, {"top", p.top}, {"bottom", p.bottom}}; }});
    f.Add("spacing", &LayoutGroup::spacing);
    AddEnum(f, "childAlignment", &LayoutGroup::childAlignment, kAlignments);
    f.Add("childControlWidth", &LayoutGroup::childControlWidth);
    f.Add("childControlHeight", &LayoutGroup::childControlHeight);
    f.Add("fitContent", &LayoutGroup::fitContent);
}

}  // namespace

// No field here calls Default, so reading a template leaves the settings it omits at their current
// values. ReadObject follows the key order of the JSON object, not the order of these calls, so no
// setting may rely on one declared above it being applied first.
void RegisterEngineComponents(ComponentRegistry& registry) {
    // --- physics ---
    registry.Register<Rigidbody2D>("Rigidbody2D", [](FieldList<Rigidbody2D>& f) {
        AddEnum(f, "bodyType", &Rigidbody2D::bodyType, kBodyTypes);
        f.Add("gravityScale", &Rigidbody2D::gravityScale);
        f.Add("mass", &Rigidbody2D::mass).Min(0.f);
        f.Add("fixedRotation", &Rigidbody2D::fixedRotation);
        f.Add("linearDamping", &Rigidbody2D::linearDamping).Min(0.f);
        f.Add("angularDamping", &Rigidbody2D::angularDamping).Min(0.f);
        f.Add("bullet", &Rigidbody2D::bullet);
    });
    registry.Register<CircleCollider2D>("CircleCollider2D", [](FieldList<CircleCollider2D>& f) {
        ColliderFields(f);
        f.Add("radius", &CircleCollider2D::radius).Min(0.f);
    });
    registry.Register<BoxCollider2D>("BoxCollider2D", [](FieldList<BoxCollider2D>& f) {
        ColliderFields(f);
        f.Add("size", &BoxCollider2D::size);
        f.Add("edgeRadius", &BoxCollider2D::edgeRadius).Min(0.f);
    });

    // --- rendering ---
    registry.Register<SpriteRenderer>("SpriteRenderer", [](FieldList<SpriteRenderer>& f) {
        // The member comes from the base Renderable, so each renderer below repeats this line for
        // its own list.
        f.Add("sortingOrder", &Renderable::sortingOrder);
        f.Add("sprite", &SpriteRenderer::sprite, SpriteIO());
        f.Add("color", &SpriteRenderer::color);
        f.Add("size", &SpriteRenderer::size);
        f.Add("flipX", &SpriteRenderer::flipX);
        f.Add("flipY", &SpriteRenderer::flipY);
    });
    registry.Register<LineRenderer>("LineRenderer", [](FieldList<LineRenderer>& f) {
        f.Add("sortingOrder", &Renderable::sortingOrder);
        f.Add("points", &LineRenderer::points);
        f.Add("useWorldSpace", &LineRenderer::useWorldSpace);
        f.Add("startWidth", &LineRenderer::startWidth).Min(0.f);
        f.Add("endWidth", &LineRenderer::endWidth).Min(0.f);
        f.Add("startColor", &LineRenderer::startColor);
        f.Add("endColor", &LineRenderer::endColor);
    });
    registry.Register<ParticleSystem>("ParticleSystem", [](FieldList<ParticleSystem>& f) {
        f.Add("sortingOrder", &Renderable::sortingOrder);
        f.Add("sprite", &ParticleSystem::sprite, SpriteIO());
        f.Add("startColor", &ParticleSystem::startColor);
        f.Add("endColor", &ParticleSystem::endColor);
        f.Add("startLifetime", &ParticleSystem::startLifetime).Min(0.f);
        f.Add("lifetimeVariation", &ParticleSystem::lifetimeVariation).Range(0.f, 1.f);
        f.Add("startSpeed", &ParticleSystem::startSpeed);
        f.Add("speedVariation", &ParticleSystem::speedVariation).Range(0.f, 1.f);
        f.Add("startSize", &ParticleSystem::startSize).Min(0.f);
        f.Add("endSizeFactor", &ParticleSystem::endSizeFactor).Min(0.f);
        f.Add("gravity", &ParticleSystem::gravity);
        f.Add("emitRadius", &ParticleSystem::emitRadius).Min(0.f);
        f.Add("direction", &ParticleSystem::direction);
        // Angles are not wrapped: 400 is refused, not turned into 40.
        f.Add("spread", &ParticleSystem::spread).Range(0.f, 360.f);
        f.Add("rateOverTime", &ParticleSystem::rateOverTime).Min(0.f);
        // Bounds both ends: 20000 is refused with "must be at most 10000, got 20000".
        f.Add("maxParticles", &ParticleSystem::maxParticles).Range(0, 10000);
        f.Add("playOnAwake", &ParticleSystem::playOnAwake);
        f.Add("useUnscaledTime", &ParticleSystem::useUnscaledTime);
    });
    registry.Register<TextMesh>("TextMesh", [](FieldList<TextMesh>& f) {
        f.Add("sortingOrder", &Renderable::sortingOrder);
        f.Add("text", &TextMesh::text);
        f.Add("characterSize", &TextMesh::characterSize).Min(0.f);
        f.Add("color", &TextMesh::color);
        f.Add("bold", &TextMesh::bold);
        AddEnum(f, "alignment", &TextMesh::alignment, kAlignments);
    });
    registry.Register<Camera>("Camera", [](FieldList<Camera>& f) {
        // The bound lies above zero, so a size of 0 is refused here, unlike the radius of a
        // collider; 0.01 itself passes.
        f.Add("orthographicSize", &Camera::orthographicSize).Min(0.01f);
        f.Add("fitBoard", &Camera::fitBoard);
        f.Add("hasSafeArea", &Camera::hasSafeArea);
        f.Add("depth", &Camera::depth);
    });

    // --- audio ---
    registry.Register<AudioSource>("AudioSource", [](FieldList<AudioSource>& f) {
        f.Add("clip", &AudioSource::clip);
        f.Add("loop", &AudioSource::loop);
        f.Add("playOnAwake", &AudioSource::playOnAwake);
        // Volume and pitch go through their setters, which decide what to do with an extreme
        // value, as AddProperty has no bounds to chain. The type float is spelled out because it
        // cannot be deduced from the getter and setter. If the JSON value is not a valid number,
        // the setter is not called.
        f.AddProperty<float>("volume", &AudioSource::volume, &AudioSource::SetVolume);
        f.AddProperty<float>("pitch", &AudioSource::pitch, &AudioSource::SetPitch);
    });

    // --- UI ---
    registry.Register<Canvas>("Canvas", [](FieldList<Canvas>& f) {
        f.Add("matchWidthOrHeight", &Canvas::matchWidthOrHeight).Range(0.f, 1.f);
        f.Add("sortingOrder", &Canvas::sortingOrder);
    });
    registry.Register<RectTransform>("RectTransform", [](FieldList<RectTransform>& f) {
        // These settings have no bounds, so anchors and a pivot outside 0 to 1 are accepted as
        // given.
        f.Add("anchorMin", &RectTransform::anchorMin);
        f.Add("anchorMax", &RectTransform::anchorMax);
        f.Add("pivot", &RectTransform::pivot);
        f.Add("anchoredPosition", &RectTransform::anchoredPosition);
        f.Add("sizeDelta", &RectTransform::sizeDelta);
    });
    registry.Register<CanvasGroup>("CanvasGroup", [](FieldList<CanvasGroup>& f) {
        f.Add("alpha", &CanvasGroup::alpha).Range(0.f, 1.f);
        f.Add("interactable", &CanvasGroup::interactable);
        f.Add("blocksRaycasts", &CanvasGroup::blocksRaycasts);
        f.Add("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
    });
    registry.Register<VerticalLayout>("VerticalLayout", [](FieldList<VerticalLayout>& f) { LayoutFields(f); });
    registry.Register<HorizontalLayout>("HorizontalLayout", [](FieldList<HorizontalLayout>& f) { LayoutFields(f); });
    registry.Register<UIImage>("UIImage", [](FieldList<UIImage>& f) {
        UIElementFields(f);
        f.Add("sprite", &UIImage::sprite, SpriteIO());
        f.Add("preserveAspect", &UIImage::preserveAspect);
        f.Add("fillAmount", &UIImage::fillAmount).Range(0.f, 1.f);
        AddEnum(f, "fillMethod", &UIImage::fillMethod, kFillMethods);
    });
    registry.Register<UIText>("UIText", [](FieldList<UIText>& f) {
        UIElementFields(f);
        f.Add("text", &UIText::text);
        f.Add("fontSize", &UIText::fontSize).Min(1.f);
        f.Add("bold", &UIText::bold);
        AddEnum(f, "alignment", &UIText::alignment, kAlignments);
        f.Add("richText", &UIText::richText);
        f.Add("wrap", &UIText::wrap);
        f.Add("bestFit", &UIText::bestFit);
        f.Add("minFontSize", &UIText::minFontSize).Min(1.f);
        f.Add("lineSpacing", &UIText::lineSpacing).Min(0.f);
    });
    registry.Register<UIButton>("UIButton", [](FieldList<UIButton>& f) {
        // UIElementFields is not called for this type, so ReadObject reports "color" in a button's
        // settings as unknown; the three state colors are separate keys.
        f.Add("interactable", &UIButton::interactable);
        f.Add("normalColor", &UIButton::normalColor);
        f.Add("pressedColor", &UIButton::pressedColor);
        f.Add("disabledColor", &UIButton::disabledColor);
        f.Add("dragThreshold", &UIButton::dragThreshold).Min(0.f);
    });
    registry.Register<UISlider>("UISlider", [](FieldList<UISlider>& f) {
        f.Add("interactable", &UISlider::interactable);
        // The lambda is needed to pass false for notify, since AddProperty hands a setter nothing
        // but the object and the value.
        f.AddProperty<float>("value", &UISlider::value,
                             [](UISlider& s, float v) { s.SetValue(v, /*notify=*/false); });
    });
    registry.Register<UIScrollView>("UIScrollView", [](FieldList<UIScrollView>& f) {
        f.Add("clip", &UIScrollView::clip);
        f.Add("inertia", &UIScrollView::inertia);
        f.Add("decelerationRate", &UIScrollView::decelerationRate).Range(0.f, 1.f);
    });
}

}  // namespace engine
