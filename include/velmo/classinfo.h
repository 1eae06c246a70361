// SPDX-License-Identifier: MIT
#pragma once

#include <velmo/export.h>

/// \file
/// Run-time type information and property metadata: each class's name,
/// base, virtual constructor and published properties, methods and fields,
/// and the helpers that build those tables.

#include <velmo/events.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velmo {

class TObject;
class TPersistent;
class TComponent;
class TClassInfo;

// Before Integer: GCC 12's -Wshadow takes the scoped enumerator
// TPropKind::Integer for a shadow of the type declared after it.
/// The kind of a published property (see TPropInfo), which decides how a layout stores it.
enum class TPropKind : std::uint8_t {
    Integer,  ///< signed integer of `bits` width
    Boolean,  ///< True or False
    Enum,     ///< ordinal with identifier names
    Set,      ///< bit set of an enumeration's members
    Color,    ///< TColor: identifier or number
    Float,    ///< a double
    String,   ///< a text
    Class,    ///< a nested persistent object (Font)
    Event,    ///< bound to a published method by name
    Binary,   ///< raw bytes (glyph data)
};

/// The 16-bit signed integer of published properties that hold small numbers.
using Integer = std::int16_t;

// Published properties: one static list per class, in declaration order.

/// The signature of an event property or a published method.
enum class TEventKind : std::uint8_t {
    Notify,    ///< TNotifyEvent: the sender only
    Mouse,     ///< TMouseEvent
    MouseMove  ///< TMouseMoveEvent
};

/// A property's value as the layout reader and writer carry it; the kind
/// decides which field counts.
struct VELMO_EXPORT TPropValue {
    std::int64_t ordinal = 0;         ///< Integer, Boolean, Enum, Set and Color kinds.
    double number = 0.0;              ///< Float kind.
    std::string text;                 ///< String kind, UTF-8.
    std::vector<std::uint8_t> bytes;  ///< Binary kind.
};

class TMethodInfo;

/// One published property of a class: its name, kind and how to read, write
/// and store it. The props helpers build these.
struct VELMO_EXPORT TPropInfo {
    /// As layouts name it; matched ignoring ASCII case.
    std::string name;
    /// How the value is stored (default Integer).
    TPropKind kind = TPropKind::Integer;
    int bits = 32;                                         ///< range of an Integer property
    const std::vector<std::string_view>* names = nullptr;  ///< Enum/Set member names
    /// The signature of an Event property.
    TEventKind eventKind = TEventKind::Notify;

    /// Reads the value; for all kinds but Class and Event.
    std::function<TPropValue(const TObject&)> get;
    /// Writes the value through the class's write method, with its limits.
    std::function<void(TObject&, const TPropValue&)> set;
    std::function<TPersistent*(TObject&)> object;  ///< Class kind
    /// Event kind: bind the method of `data`, or report false if its type does not fit.
    std::function<bool(TObject&, TObject* data, const TMethodInfo&)> bind;
    std::function<const std::string*(const TObject&)> eventName;  ///< null when unassigned

    /// Stream rule. `stored` false: never written. `hasDefault`: an ordinal
    /// equal to `defaultOrdinal` is not written. Without a default, ordinals
    /// are always written, a float unless 0.0, a text or binary unless empty.
    /// An empty function counts as true.
    std::function<bool(const TObject&)> stored;
    bool hasDefault = false;          ///< Whether defaultOrdinal applies (default false).
    std::int64_t defaultOrdinal = 0;  ///< The ordinal that is not written.
};

/// The published properties of one class, in declaration order.
using TPropList = std::vector<TPropInfo>;

/// A published method of a form, bindable to events by name.
class VELMO_EXPORT TMethodInfo {
public:
    std::string name;                      ///< As layouts name it; matched ignoring ASCII case.
    TEventKind kind = TEventKind::Notify;  ///< Only Notify methods are called.
    /// Calls the method on the form `self` with `sender`.
    std::function<void(TObject& self, TObject* sender)> notify;
};

/// A published field of a form: where the loader stores a created component.
struct VELMO_EXPORT TFieldInfo {
    std::string name;                        ///< As layouts name it; matched ignoring ASCII case.
    const TClassInfo* fieldClass = nullptr;  ///< The class of the field's pointer type.
    /// Stores `value` in the field of the form `self`.
    std::function<void(TObject& self, TComponent* value)> assign;
};

/// Creates a component of one class with `owner` (which may be null).
using TComponentFactory = TComponent* (*)(TComponent* owner);

/// Run-time class information: name, base class, virtual constructor and the
/// published tables of this class (not its bases').
class VELMO_EXPORT TClassInfo {
public:
    /// The tables are copied; `name` and `parent` must outlive the class information.
    TClassInfo(const char* name, const TClassInfo* parent, TComponentFactory factory,
               TPropList props = {}, std::vector<TMethodInfo> methods = {},
               std::vector<TFieldInfo> fields = {});

    /// The class name, as layouts name it.
    const char* Name() const { return name_; }
    /// The base class; null for TObject.
    const TClassInfo* Parent() const { return parent_; }
    /// The virtual constructor; null for abstract classes.
    TComponentFactory Factory() const { return factory_; }
    /// True when this class is `other` or derives from it.
    bool InheritsFrom(const TClassInfo& other) const;

    /// The properties this class publishes itself, without its bases'.
    const TPropList& OwnProperties() const { return props_; }
    /// Every published property, base classes first; a later entry of the
    /// same name replaces an earlier one in place.
    std::vector<const TPropInfo*> Properties() const;
    /// The property of this class or a base named `name` (ignoring ASCII case),
    /// the most derived first; null when there is none.
    const TPropInfo* FindProperty(std::string_view name) const;
    /// The published method named `name`, looked up as FindProperty does.
    const TMethodInfo* FindMethod(std::string_view name) const;
    /// The published field named `name`, looked up as FindProperty does.
    const TFieldInfo* FindField(std::string_view name) const;

private:
    const char* name_;
    const TClassInfo* parent_;
    TComponentFactory factory_;
    TPropList props_;
    std::vector<TMethodInfo> methods_;
    std::vector<TFieldInfo> fields_;
};

/// Declares the run-time class of a class derived from TObject. Put it first
/// in the class body; it leaves the access at private. The class defines
/// StaticClass() in its .cpp file.
#define VELMO_DECLARE_CLASS()                               \
public:                                                     \
    static const ::velmo::TClassInfo& StaticClass();        \
    const ::velmo::TClassInfo& ClassType() const override { \
        return StaticClass();                               \
    }                                                       \
                                                            \
private:

/// Helpers that build property entries from a class's read and write methods,
/// for its StaticClass() table.
namespace props {

/// An Integer property of `bits` bits (default 16) over a read and a write
/// method of C; the layout reader rejects values outside that range.
template <class C, class T>
TPropInfo Integer(std::string name, T (C::*get)() const, void (C::*set)(T), int bits = 16) {
    TPropInfo p;
    p.name = std::move(name);
    p.kind = TPropKind::Integer;
    p.bits = bits;
    p.get = [get](const TObject& o) {
        TPropValue v;
        v.ordinal = (static_cast<const C&>(o).*get)();
        return v;
    };
    p.set = [set](TObject& o, const TPropValue& v) {
        (static_cast<C&>(o).*set)(static_cast<T>(v.ordinal));
    };
    return p;
}

/// A Boolean property over a read and a write method of C.
template <class C>
TPropInfo Boolean(std::string name, bool (C::*get)() const, void (C::*set)(bool)) {
    TPropInfo p;
    p.name = std::move(name);
    p.kind = TPropKind::Boolean;
    p.get = [get](const TObject& o) {
        TPropValue v;
        v.ordinal = (static_cast<const C&>(o).*get)() ? 1 : 0;
        return v;
    };
    p.set = [set](TObject& o, const TPropValue& v) { (static_cast<C&>(o).*set)(v.ordinal != 0); };
    return p;
}

/// An Enum property over a read and a write method of C; `names` lists the
/// members by ordinal and must outlive the entry.
template <class C, class E>
TPropInfo Enum(std::string name, E (C::*get)() const, void (C::*set)(E),
               const std::vector<std::string_view>& names) {
    TPropInfo p;
    p.name = std::move(name);
    p.kind = TPropKind::Enum;
    p.names = &names;
    p.get = [get](const TObject& o) {
        TPropValue v;
        v.ordinal = static_cast<std::int64_t>((static_cast<const C&>(o).*get)());
        return v;
    };
    p.set = [set](TObject& o, const TPropValue& v) {
        (static_cast<C&>(o).*set)(static_cast<E>(v.ordinal));
    };
    return p;
}

/// A Set property: as Enum, with `names` naming the bits.
template <class C, class S>
TPropInfo Set(std::string name, S (C::*get)() const, void (C::*set)(S),
              const std::vector<std::string_view>& names) {
    TPropInfo p = Enum(std::move(name), get, set, names);
    p.kind = TPropKind::Set;
    return p;
}

/// A Color property over a read and a write method of C (a 32-bit integer).
template <class C, class T>
TPropInfo Color(std::string name, T (C::*get)() const, void (C::*set)(T)) {
    TPropInfo p = Integer(std::move(name), get, set, 32);
    p.kind = TPropKind::Color;
    return p;
}

/// A Float property over a read and a write method of C.
template <class C>
TPropInfo Float(std::string name, double (C::*get)() const, void (C::*set)(double)) {
    TPropInfo p;
    p.name = std::move(name);
    p.kind = TPropKind::Float;
    p.get = [get](const TObject& o) {
        TPropValue v;
        v.number = (static_cast<const C&>(o).*get)();
        return v;
    };
    p.set = [set](TObject& o, const TPropValue& v) { (static_cast<C&>(o).*set)(v.number); };
    return p;
}

/// A String property over a read and a write method of C.
template <class C, class G, class S>
TPropInfo String(std::string name, G (C::*get)() const, void (C::*set)(S)) {
    TPropInfo p;
    p.name = std::move(name);
    p.kind = TPropKind::String;
    p.get = [get](const TObject& o) {
        TPropValue v;
        v.text = (static_cast<const C&>(o).*get)();
        return v;
    };
    p.set = [set](TObject& o, const TPropValue& v) { (static_cast<C&>(o).*set)(v.text); };
    return p;
}

/// A Class property: the nested persistent object that `get` returns, whose
/// own properties a layout stores as Name.Property.
template <class C, class T>
TPropInfo Object(std::string name, T& (C::*get)()) {
    TPropInfo p;
    p.name = std::move(name);
    p.kind = TPropKind::Class;
    p.object = [get](TObject& o) -> TPersistent* { return &(static_cast<C&>(o).*get)(); };
    return p;
}

/// An event property over a member of type TNotifyEvent.
template <class C>
TPropInfo Notify(std::string name, TNotifyEvent C::*field) {
    TPropInfo p;
    p.name = std::move(name);
    p.kind = TPropKind::Event;
    p.eventKind = TEventKind::Notify;
    p.bind = [field](TObject& o, TObject* data, const TMethodInfo& m) {
        if (m.kind != TEventKind::Notify || !m.notify) return false;
        auto fn = m.notify;
        static_cast<C&>(o).*field =
            TNotifyEvent([fn, data](TObject* sender) { fn(*data, sender); }, data, m.name);
        return true;
    };
    p.eventName = [field](const TObject& o) -> const std::string* {
        const auto& e = static_cast<const C&>(o).*field;
        return e && !e.MethodName().empty() ? &e.MethodName() : nullptr;
    };
    return p;
}

/// An event property of another signature; layouts may name it but only
/// methods of the same kind bind to it.
template <class C, class Ev>
TPropInfo OtherEvent(std::string name, Ev C::*field, TEventKind kind) {
    TPropInfo p;
    p.name = std::move(name);
    p.kind = TPropKind::Event;
    p.eventKind = kind;
    p.bind = [](TObject&, TObject*, const TMethodInfo&) { return false; };
    p.eventName = [field](const TObject& o) -> const std::string* {
        const auto& e = static_cast<const C&>(o).*field;
        return e && !e.MethodName().empty() ? &e.MethodName() : nullptr;
    };
    return p;
}

/// `p` with a default: an ordinal equal to `value` is not written.
inline TPropInfo WithDefault(TPropInfo p, std::int64_t value) {
    p.hasDefault = true;
    p.defaultOrdinal = value;
    return p;
}

/// `p` stored only when `stored` returns true.
inline TPropInfo StoredWhen(TPropInfo p, std::function<bool(const TObject&)> stored) {
    p.stored = std::move(stored);
    return p;
}

}  // namespace props

/// A published method entry for a form's handler `void C::M(TObject*)`.
template <class C>
TMethodInfo PublishedMethod(std::string name, void (C::*method)(TObject*)) {
    TMethodInfo m;
    m.name = std::move(name);
    m.kind = TEventKind::Notify;
    m.notify = [method](TObject& self, TObject* sender) {
        (static_cast<C&>(self).*method)(sender);
    };
    return m;
}

/// A published field entry for a form's member `T* C::F`.
template <class C, class T>
TFieldInfo PublishedField(std::string name, T* C::*field) {
    TFieldInfo f;
    f.name = std::move(name);
    f.fieldClass = &T::StaticClass();
    f.assign = [field](TObject& self, TComponent* value) {
        static_cast<C&>(self).*field = static_cast<T*>(value);
    };
    return f;
}

/// The virtual constructor of a registered component class.
template <class T>
TComponent* Construct(TComponent* owner) {
    return new T(owner);
}

}  // namespace velmo
