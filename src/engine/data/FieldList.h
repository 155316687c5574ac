#pragma once

// Declared settings of a component (or of a plain struct inside one).
//
// Each type lists its settings once, and that list drives loading from a
// template, defaults and validation:
//
//     struct CircleCollider2D : Collider2D {
//         float radius = 0.5f;
//         static void DeclareFields(engine::FieldList<CircleCollider2D>& f) {
//             f.Add("radius", &CircleCollider2D::radius).Min(0.f);
//             f.Add("offset", &CircleCollider2D::offset);
//         }
//     };
//
// Enumerations take a parser, e.g.
//     f.Add("shape", &Crate::shape, ParseCrateShape);
// and lists of enumerations the same way. A struct member whose type has its
// own DeclareFields reads from a JSON object; a std::vector of such structs
// from an array of objects.
//
// Supported value kinds and their JSON forms:
//   bool            true / false
//   int, int64      integer (3.0 is accepted, 3.5 is not)
//   float, double   any finite number (a float: within the float range)
//   std::string     string
//   Vec2            [x, y] or {"x": .., "y": ..}, numbers as for float
//   Color           "#RRGGBB", "#RRGGBBAA", or [r, g, b] / [r, g, b, a] in 0..1
//   enum            member name, through the supplied parser
//   std::optional   null for "none", otherwise the inner form
//   std::vector     array of the element form
//   struct          object of the struct's declared fields
//
// The default of a setting is the member's initializer; `.Default(v)` states
// another. A setting missing from the template keeps the default; a nested
// struct keeps its own members that the template does not name.
//
// Reading never throws: every problem is appended to the error list with the
// path of the value ("radius", "rewardPouch.gold", "initialItems[1].type").

#include <cmath>
#include <concepts>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Math.h"
#include "engine/data/TemplateError.h"

namespace engine {

using Json = nlohmann::json;

template <class T>
class FieldList;

template <class T>
concept HasDeclaredFields = requires(FieldList<T>& f) { T::DeclareFields(f); };

// How one value of type V is read from and written to JSON.
template <class V>
struct ValueIO {
    // Reads `json` into `out` (which holds the current value). On failure
    // appends errors under `where` and returns false; `out` may then be partly
    // changed, so callers read into a copy.
    std::function<bool(const Json& json, V& out, const std::string& where, TemplateErrors& errors)> read;
    std::function<Json(const V& value)> write;
};

namespace fields_detail {

// "got" part of a message: the offending value as JSON, kept short.
inline std::string Got(const Json& json) {
    std::string text = json.dump(-1, ' ', false, Json::error_handler_t::replace);
    // Cut in place: `substr(...) + "..."` trips a false -Warray-bounds in g++ 12 at -O2.
    if (text.size() > 40) {
        text.resize(37);
        text += "...";
    }
    return text;
}

inline void Fail(TemplateErrors& errors, const std::string& where, std::string message) {
    errors.push_back({std::string(), where, std::move(message)});
}

inline bool ExpectFailed(TemplateErrors& errors, const std::string& where, std::string_view expected,
                         const Json& json) {
    Fail(errors, where, "expected " + std::string(expected) + ", got " + Got(json));
    return false;
}

template <class V>
struct IsVector : std::false_type {};
template <class V, class A>
struct IsVector<std::vector<V, A>> : std::true_type {
    using Element = V;
};

template <class V>
struct IsOptional : std::false_type {};
template <class V>
struct IsOptional<std::optional<V>> : std::true_type {
    using Inner = V;
};

template <class I>
bool ReadInteger(const Json& json, I& out, const std::string& where, TemplateErrors& errors) {
    if (json.is_number_unsigned()) {
        auto v = json.get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(std::numeric_limits<I>::max()))
            return ExpectFailed(errors, where, "an integer in range", json);
        out = static_cast<I>(v);
        return true;
    }
    if (json.is_number_integer()) {
        auto v = json.get<std::int64_t>();
        if (v < static_cast<std::int64_t>(std::numeric_limits<I>::min()) ||
            v > static_cast<std::int64_t>(std::numeric_limits<I>::max()))
            return ExpectFailed(errors, where, "an integer in range", json);
        out = static_cast<I>(v);
        return true;
    }
    if (json.is_number_float()) {
        double d = json.get<double>();
        // Tools like to write 3.0; a fraction is a mistake worth reporting.
        if (std::isfinite(d) && std::trunc(d) == d &&
            d >= static_cast<double>(std::numeric_limits<I>::min()) &&
            d <= static_cast<double>(std::numeric_limits<I>::max())) {
            out = static_cast<I>(d);
            return true;
        }
    }
    return ExpectFailed(errors, where, "an integer", json);
}

// A number that fits F, as a finite value (an infinity or a value beyond the
// float range would reach physics and drawing as nonsense).
template <class F>
bool FitsFloat(const Json& json) {
    if (!json.is_number()) return false;
    const double d = json.get<double>();
    return std::isfinite(d) && !(std::is_same_v<F, float> && std::abs(d) > std::numeric_limits<float>::max());
}

template <class F>
bool ReadFloat(const Json& json, F& out, const std::string& where, TemplateErrors& errors) {
    if (!json.is_number()) return ExpectFailed(errors, where, "a number", json);
    if (!FitsFloat<F>(json)) return ExpectFailed(errors, where, "a finite number in float range", json);
    out = static_cast<F>(json.get<double>());
    return true;
}

inline bool ReadVec2(const Json& json, Vec2& out, const std::string& where, TemplateErrors& errors) {
    const Json* x = nullptr;
    const Json* y = nullptr;
    if (json.is_array() && json.size() == 2) {
        x = &json[0];
        y = &json[1];
    } else if (json.is_object() && json.size() == 2 && json.contains("x") && json.contains("y")) {
        x = &json["x"];
        y = &json["y"];
    }
    if (!x || !x->is_number() || !y->is_number())
        return ExpectFailed(errors, where, "a vector [x, y]", json);
    if (!FitsFloat<float>(*x) || !FitsFloat<float>(*y))
        return ExpectFailed(errors, where, "a vector [x, y] of finite numbers in float range", json);
    out = {x->get<float>(), y->get<float>()};
    return true;
}

inline int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

inline bool ReadColor(const Json& json, Color& out, const std::string& where, TemplateErrors& errors) {
    constexpr std::string_view kExpected = "a color \"#RRGGBB[AA]\" or [r, g, b(, a)] in 0..1";
    if (json.is_string()) {
        const std::string& s = json.get_ref<const std::string&>();
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
            int bytes[4] = {0, 0, 0, 255};
            bool ok = true;
            for (std::size_t i = 0; i < (s.size() - 1) / 2; ++i) {
                int hi = HexDigit(s[1 + 2 * i]), lo = HexDigit(s[2 + 2 * i]);
                if (hi < 0 || lo < 0) ok = false;
                bytes[i] = hi * 16 + lo;
            }
            if (ok) {
                out = Color::FromBytes(bytes[0], bytes[1], bytes[2], bytes[3] / 255.f);
                return true;
            }
        }
        return ExpectFailed(errors, where, kExpected, json);
    }
    if (json.is_array() && (json.size() == 3 || json.size() == 4)) {
        float c[4] = {1.f, 1.f, 1.f, 1.f};
        for (std::size_t i = 0; i < json.size(); ++i) {
            if (!json[i].is_number()) return ExpectFailed(errors, where, kExpected, json);
            c[i] = json[i].get<float>();
            if (!(c[i] >= 0.f && c[i] <= 1.f)) return ExpectFailed(errors, where, kExpected, json);
        }
        out = {c[0], c[1], c[2], c[3]};
        return true;
    }
    return ExpectFailed(errors, where, kExpected, json);
}

inline std::string HexColor(const Color& c) {
    auto byte = [](float v) { return static_cast<int>(std::nearbyint(Clamp01(v) * 255.f)); };
    char buf[10];
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X%02X", byte(c.r), byte(c.g), byte(c.b), byte(c.a));
    return buf;
}

template <class E>
concept HasToString = requires(E e) {
    { ToString(e) } -> std::convertible_to<std::string>;
};

template <class E>
Json WriteEnum(const E& value) {
    if constexpr (HasToString<E>) return ToString(value);
    else return static_cast<std::int64_t>(static_cast<std::underlying_type_t<E>>(value));
}

}  // namespace fields_detail

template <class V>
ValueIO<V> DefaultIO();

template <class V>
ValueIO<std::vector<V>> ListIO(ValueIO<V> element) {
    return {[element](const Json& json, std::vector<V>& out, const std::string& where, TemplateErrors& errors) {
                if (!json.is_array()) return fields_detail::ExpectFailed(errors, where, "an array", json);
                std::vector<V> result;
                result.reserve(json.size());
                bool ok = true;
                for (std::size_t i = 0; i < json.size(); ++i) {
                    V item{};
                    if (element.read(json[i], item, where + "[" + std::to_string(i) + "]", errors))
                        result.push_back(std::move(item));
                    else
                        ok = false;
                }
                if (ok) out = std::move(result);
                return ok;
            },
            [element](const std::vector<V>& value) {
                Json array = Json::array();
                for (const V& item : value) array.push_back(element.write(item));
                return array;
            }};
}

template <class V>
ValueIO<std::optional<V>> OptionalIO(ValueIO<V> inner) {
    return {[inner](const Json& json, std::optional<V>& out, const std::string& where, TemplateErrors& errors) {
                if (json.is_null()) {
                    out.reset();
                    return true;
                }
                V value = out.value_or(V{});
                if (!inner.read(json, value, where, errors)) return false;
                out = std::move(value);
                return true;
            },
            [inner](const std::optional<V>& value) { return value ? inner.write(*value) : Json(nullptr); }};
}

// Enumeration read by member name through `parse` (string_view -> optional<E>).
// Written back with ToString(E) when one is found by argument lookup, else
// with `format` when given, else as its number.
template <class E, class Parser>
ValueIO<E> EnumIO(Parser parse, std::function<std::string(E)> format = nullptr) {
    return {[parse](const Json& json, E& out, const std::string& where, TemplateErrors& errors) {
                if (!json.is_string())
                    return fields_detail::ExpectFailed(errors, where, "a member name (string)", json);
                std::optional<E> value = parse(std::string_view(json.get_ref<const std::string&>()));
                if (!value) {
                    fields_detail::Fail(errors, where, "unknown value " + fields_detail::Got(json));
                    return false;
                }
                out = *value;
                return true;
            },
            [format](const E& value) -> Json {
                if (format) return format(value);
                return fields_detail::WriteEnum(value);
            }};
}

// Base of one declared setting of T.
template <class T>
class FieldBase {
public:
    explicit FieldBase(std::string name) : name_(std::move(name)) {}
    virtual ~FieldBase() = default;
    const std::string& name() const { return name_; }

    // Reads `json` into target (nullptr: check only). All or nothing: on error
    // the member keeps its value.
    virtual bool Read(const Json& json, T* target, const std::string& where, TemplateErrors& errors) const = 0;
    virtual Json Write(const T& object) const = 0;
    // Sets an explicit `.Default(v)`; no-op without one.
    virtual void ApplyDefault(T& object) const = 0;

private:
    std::string name_;
};

template <class T, class M>
class Field : public FieldBase<T> {
public:
    using Check = std::function<std::optional<std::string>(const M&)>;

    Field(std::string name, M T::*member, ValueIO<M> io)
        : FieldBase<T>(std::move(name)), member_(member), io_(std::move(io)) {}

    Field& Default(M value) {
        default_ = std::move(value);
        return *this;
    }
    // Lower bound; for a list, of every element.
    template <class B>
    Field& Min(B bound) {
        return AddBound(bound, true);
    }
    template <class B>
    Field& Max(B bound) {
        return AddBound(bound, false);
    }
    template <class B>
    Field& Range(B low, B high) {
        return Min(low).Max(high);
    }
    // The value must be one of `allowed` (e.g. a few sprite sheet names).
    Field& OneOf(std::vector<M> allowed) {
        checks_.push_back([allowed = std::move(allowed)](const M& v) -> std::optional<std::string> {
            for (const M& a : allowed)
                if (a == v) return std::nullopt;
            return std::string("not an allowed value");
        });
        return *this;
    }
    // Custom rule: return a message when `value` is not acceptable.
    Field& Validate(Check check) {
        checks_.push_back(std::move(check));
        return *this;
    }

    bool Read(const Json& json, T* target, const std::string& where, TemplateErrors& errors) const override {
        M value = target ? target->*member_ : StartValue();
        if (!io_.read(json, value, where, errors)) return false;
        for (const Check& check : checks_) {
            if (auto problem = check(value)) {
                fields_detail::Fail(errors, where, *problem + ", got " + fields_detail::Got(json));
                return false;
            }
        }
        if (target) target->*member_ = std::move(value);
        return true;
    }
    Json Write(const T& object) const override { return io_.write(object.*member_); }
    void ApplyDefault(T& object) const override {
        if (default_) object.*member_ = *default_;
    }

private:
    // Checking without an object starts from the value type's own default
    // (no component is constructed just to be checked).
    M StartValue() const {
        if (default_) return *default_;
        return M{};
    }

    template <class B>
    Field& AddBound(B bound, bool isMin) {
        auto inRange = [bound, isMin](const auto& x) { return isMin ? !(x < bound) : !(bound < x); };
        std::string text = std::string(isMin ? "must be at least " : "must be at most ") + BoundText(bound);
        checks_.push_back([inRange, text](const M& v) -> std::optional<std::string> {
            if constexpr (fields_detail::IsVector<M>::value) {
                for (const auto& x : v)
                    if (!inRange(x)) return text;
                return std::nullopt;
            } else {
                if (!inRange(v)) return text;
                return std::nullopt;
            }
        });
        return *this;
    }
    template <class B>
    static std::string BoundText(const B& bound) {
        return Json(bound).dump();
    }

    M T::*member_;
    ValueIO<M> io_;
    std::optional<M> default_;
    std::vector<Check> checks_;
};

// A setting reached through a getter and a setter (for members the type
// keeps private, e.g. a volume it clamps). No bounds: the setter decides.
template <class T, class M>
class PropertyField : public FieldBase<T> {
public:
    PropertyField(std::string name, std::function<M(const T&)> get, std::function<void(T&, M)> set, ValueIO<M> io)
        : FieldBase<T>(std::move(name)), get_(std::move(get)), set_(std::move(set)), io_(std::move(io)) {}

    bool Read(const Json& json, T* target, const std::string& where, TemplateErrors& errors) const override {
        M value = target ? get_(*target) : M{};
        if (!io_.read(json, value, where, errors)) return false;
        if (target) set_(*target, std::move(value));
        return true;
    }
    Json Write(const T& object) const override { return io_.write(get_(object)); }
    void ApplyDefault(T&) const override {}

private:
    std::function<M(const T&)> get_;
    std::function<void(T&, M)> set_;
    ValueIO<M> io_;
};

template <class T>
class FieldList {
public:
    // A setting of a kind listed at the top of this file. The member may be
    // one of a base class (a collider's `isTrigger`).
    template <class M, class B>
        requires std::is_base_of_v<B, T>
    Field<T, M>& Add(std::string name, M B::*member) {
        return Emplace<M>(std::move(name), static_cast<M T::*>(member), DefaultIO<M>());
    }
    // An enumeration, a list of them, or an optional one, read by member name.
    template <class M, class B, class Parser>
        requires std::is_base_of_v<B, T> && std::is_invocable_v<Parser, std::string_view>
    Field<T, M>& Add(std::string name, M B::*member, Parser parse) {
        M T::*own = static_cast<M T::*>(member);
        if constexpr (std::is_enum_v<M>) {
            return Emplace<M>(std::move(name), own, EnumIO<M>(parse));
        } else if constexpr (fields_detail::IsVector<M>::value) {
            using E = typename fields_detail::IsVector<M>::Element;
            static_assert(std::is_enum_v<E>, "a parser is for enumerations or lists of them");
            return Emplace<M>(std::move(name), own, ListIO<E>(EnumIO<E>(parse)));
        } else {
            using E = typename fields_detail::IsOptional<M>::Inner;
            static_assert(std::is_enum_v<E>, "a parser is for enumerations or lists of them");
            return Emplace<M>(std::move(name), own, OptionalIO<E>(EnumIO<E>(parse)));
        }
    }
    // Any kind with a hand-made reader/writer.
    template <class M, class B>
        requires std::is_base_of_v<B, T>
    Field<T, M>& Add(std::string name, M B::*member, ValueIO<M> io) {
        return Emplace<M>(std::move(name), static_cast<M T::*>(member), std::move(io));
    }

    // An enumeration with a writer of its member names.
    template <class E, class B, class Parser>
        requires std::is_base_of_v<B, T> && std::is_enum_v<E> && std::is_invocable_v<Parser, std::string_view>
    Field<T, E>& Add(std::string name, E B::*member, Parser parse, std::function<std::string(E)> format) {
        return Emplace<E>(std::move(name), static_cast<E T::*>(member), EnumIO<E>(parse, std::move(format)));
    }
    // Through a getter and a setter: AddProperty("volume", &AudioSource::volume, &AudioSource::SetVolume).
    template <class M, class G, class S>
    void AddProperty(std::string name, G getter, S setter) {
        AddProperty<M>(std::move(name), getter, setter, DefaultIO<M>());
    }
    template <class M, class G, class S>
    void AddProperty(std::string name, G getter, S setter, ValueIO<M> io) {
        if (Find(name)) std::abort();
        fields_.push_back(std::make_unique<PropertyField<T, M>>(
            std::move(name), [getter](const T& o) { return static_cast<M>(std::invoke(getter, o)); },
            [setter](T& o, M v) { std::invoke(setter, o, std::move(v)); }, std::move(io)));
    }

    const FieldBase<T>* Find(std::string_view name) const {
        for (const auto& f : fields_)
            if (f->name() == name) return f.get();
        return nullptr;
    }
    const std::vector<std::unique_ptr<FieldBase<T>>>& fields() const { return fields_; }

    // Reads the settings in `object` (a JSON object) into target (nullptr: check
    // only). Keys listed in `ignoredKeys` (e.g. "type") are skipped; any other
    // unknown key is an error. `where` prefixes the error paths ("" at the top).
    bool ReadObject(const Json& object, T* target, const std::string& where, TemplateErrors& errors,
                    std::initializer_list<std::string_view> ignoredKeys = {}) const {
        if (!object.is_object()) return fields_detail::ExpectFailed(errors, where, "an object", object);
        bool ok = true;
        for (auto it = object.begin(); it != object.end(); ++it) {
            const std::string& key = it.key();
            bool ignored = false;
            for (std::string_view k : ignoredKeys) ignored = ignored || k == key;
            if (ignored) continue;
            const FieldBase<T>* field = Find(key);
            if (!field) {
                fields_detail::Fail(errors, where, "unknown setting \"" + key + "\"");
                ok = false;
                continue;
            }
            ok = field->Read(it.value(), target, where.empty() ? key : where + "." + key, errors) && ok;
        }
        return ok;
    }

    Json WriteObject(const T& object) const {
        Json out = Json::object();
        for (const auto& f : fields_) out[f->name()] = f->Write(object);
        return out;
    }

    void ApplyDefaults(T& object) const {
        for (const auto& f : fields_) f->ApplyDefault(object);
    }

    // The declared list of a type with DeclareFields, built once.
    static const FieldList& Of()
        requires HasDeclaredFields<T>
    {
        static const FieldList list = [] {
            FieldList l;
            T::DeclareFields(l);
            return l;
        }();
        return list;
    }

private:
    template <class M>
    Field<T, M>& Emplace(std::string name, M T::*member, ValueIO<M> io) {
        // Two settings with one name would make templates ambiguous; a
        // declaration bug, so fail loudly in every build.
        if (Find(name)) std::abort();
        auto field = std::make_unique<Field<T, M>>(std::move(name), member, std::move(io));
        Field<T, M>& ref = *field;
        fields_.push_back(std::move(field));
        return ref;
    }

    std::vector<std::unique_ptr<FieldBase<T>>> fields_;
};

template <class V>
ValueIO<V> DefaultIO() {
    using namespace fields_detail;
    if constexpr (std::is_same_v<V, bool>) {
        return {[](const Json& j, bool& out, const std::string& where, TemplateErrors& errors) {
                    if (!j.is_boolean()) return ExpectFailed(errors, where, "true or false", j);
                    out = j.get<bool>();
                    return true;
                },
                [](const bool& v) { return Json(v); }};
    } else if constexpr (std::is_integral_v<V>) {
        return {[](const Json& j, V& out, const std::string& where, TemplateErrors& errors) {
                    return ReadInteger(j, out, where, errors);
                },
                [](const V& v) { return Json(v); }};
    } else if constexpr (std::is_floating_point_v<V>) {
        return {[](const Json& j, V& out, const std::string& where, TemplateErrors& errors) {
                    return ReadFloat(j, out, where, errors);
                },
                [](const V& v) { return Json(v); }};
    } else if constexpr (std::is_same_v<V, std::string>) {
        return {[](const Json& j, std::string& out, const std::string& where, TemplateErrors& errors) {
                    if (!j.is_string()) return ExpectFailed(errors, where, "a string", j);
                    out = j.get<std::string>();
                    return true;
                },
                [](const std::string& v) { return Json(v); }};
    } else if constexpr (std::is_same_v<V, Vec2>) {
        return {ReadVec2, [](const Vec2& v) { return Json::array({v.x, v.y}); }};
    } else if constexpr (std::is_same_v<V, Color>) {
        return {ReadColor, [](const Color& c) { return Json(HexColor(c)); }};
    } else if constexpr (IsVector<V>::value) {
        return ListIO(DefaultIO<typename IsVector<V>::Element>());
    } else if constexpr (IsOptional<V>::value) {
        return OptionalIO(DefaultIO<typename IsOptional<V>::Inner>());
    } else if constexpr (HasDeclaredFields<V>) {
        return {[](const Json& j, V& out, const std::string& where, TemplateErrors& errors) {
                    V copy = out;
                    if (!FieldList<V>::Of().ReadObject(j, &copy, where, errors)) return false;
                    out = std::move(copy);
                    return true;
                },
                [](const V& v) { return FieldList<V>::Of().WriteObject(v); }};
    } else {
        static_assert(sizeof(V) == 0,
                      "no template form for this type: give it DeclareFields, or pass a parser or a ValueIO");
    }
}

}  // namespace engine
