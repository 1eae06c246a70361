#pragma once

#include <velmo/export.h>

// Objects, ownership, class registry and published properties.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include <velmo/sysutils.h>

namespace velmo {

class TObject;
class TPersistent;
class TComponent;
class TClassInfo;

using Integer = std::int16_t;

// ---------------------------------------------------------------------------
// Events. An event is a callable plus, when it was bound to a published
// method, the object and method name, so that a layout writer can store it.

template <class... Args>
class TEvent {
public:
    using Fn = std::function<void(Args...)>;
    TEvent() = default;
    // Any callable of the event's signature converts implicitly, so that a
    // lambda can be assigned to an event directly.
    template <class F>
        requires std::is_invocable_v<F&, Args...> && (!std::is_same_v<std::decay_t<F>, TEvent>)
    TEvent(F fn) : fn_(std::move(fn)) {}  // NOLINT(google-explicit-constructor)
    TEvent(Fn fn, TObject* data, std::string method)
        : fn_(std::move(fn)), data_(data), method_(std::move(method)) {}

    explicit operator bool() const { return static_cast<bool>(fn_); }
    void operator()(Args... args) const {
        if (fn_) fn_(args...);
    }
    TObject* Data() const { return data_; }
    const std::string& MethodName() const { return method_; }

private:
    Fn fn_;
    TObject* data_ = nullptr;
    std::string method_;
};

enum TMouseButton : std::uint8_t { mbLeft, mbRight, mbMiddle };
enum TShiftFlag : std::uint8_t {
    ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32, ssDouble = 64
};
using TShiftState = std::uint8_t;

using TNotifyEvent = TEvent<TObject*>;
using TMouseEvent = TEvent<TObject*, TMouseButton, TShiftState, int, int>;
using TMouseMoveEvent = TEvent<TObject*, TShiftState, int, int>;

// ---------------------------------------------------------------------------
// Published properties: one static list per class, in declaration order.

enum class TPropKind : std::uint8_t {
    Integer,  // signed integer of `bits` width
    Boolean,
    Enum,     // ordinal with identifier names
    Set,      // bit set of an enumeration's members
    Color,    // TColor: identifier or number
    Float,
    String,
    Class,    // a nested persistent object (Font)
    Event,    // bound to a published method by name
    Binary,   // raw bytes (glyph data)
};

enum class TEventKind : std::uint8_t { Notify, Mouse, MouseMove };

struct VELMO_EXPORT TPropValue {
    std::int64_t ordinal = 0;
    double number = 0.0;
    std::string text;
    std::vector<std::uint8_t> bytes;
};

class TMethodInfo;

struct VELMO_EXPORT TPropInfo {
    std::string name;
    TPropKind kind = TPropKind::Integer;
    int bits = 32;                               // range of an Integer property
    const std::vector<std::string_view>* names = nullptr;  // Enum/Set member names
    TEventKind eventKind = TEventKind::Notify;

    std::function<TPropValue(const TObject&)> get;
    std::function<void(TObject&, const TPropValue&)> set;
    std::function<TPersistent*(TObject&)> object;  // Class kind
    // Event kind: bind the method of `data`, or report false if its type does not fit.
    std::function<bool(TObject&, TObject* data, const TMethodInfo&)> bind;
    std::function<const std::string*(const TObject&)> eventName;  // null when unassigned

    // Stream rule. `stored` false: never written. `hasDefault`: an ordinal
    // equal to `defaultOrdinal` is not written. Without a default, ordinals
    // are always written, a float unless 0.0, a text or binary unless empty.
    std::function<bool(const TObject&)> stored;
    bool hasDefault = false;
    std::int64_t defaultOrdinal = 0;
};

using TPropList = std::vector<TPropInfo>;

// A published method of a form, bindable to events by name.
class VELMO_EXPORT TMethodInfo {
public:
    std::string name;
    TEventKind kind = TEventKind::Notify;
    std::function<void(TObject& self, TObject* sender)> notify;
};

// A published field of a form: where the loader stores a created component.
struct VELMO_EXPORT TFieldInfo {
    std::string name;
    const TClassInfo* fieldClass = nullptr;
    std::function<void(TObject& self, TComponent* value)> assign;
};

using TComponentFactory = TComponent* (*)(TComponent* owner);

// Run-time class information: name, base class, virtual constructor and the
// published tables of this class (not its bases').
class VELMO_EXPORT TClassInfo {
public:
    TClassInfo(const char* name, const TClassInfo* parent, TComponentFactory factory,
               TPropList props = {}, std::vector<TMethodInfo> methods = {},
               std::vector<TFieldInfo> fields = {});

    const char* Name() const { return name_; }
    const TClassInfo* Parent() const { return parent_; }
    TComponentFactory Factory() const { return factory_; }
    bool InheritsFrom(const TClassInfo& other) const;

    const TPropList& OwnProperties() const { return props_; }
    // Every published property, base classes first; a later entry of the
    // same name replaces an earlier one in place.
    std::vector<const TPropInfo*> Properties() const;
    const TPropInfo* FindProperty(std::string_view name) const;
    const TMethodInfo* FindMethod(std::string_view name) const;
    const TFieldInfo* FindField(std::string_view name) const;

private:
    const char* name_;
    const TClassInfo* parent_;
    TComponentFactory factory_;
    TPropList props_;
    std::vector<TMethodInfo> methods_;
    std::vector<TFieldInfo> fields_;
};

// The registry that a layout reader creates classes from.
VELMO_EXPORT void RegisterClass(const TClassInfo& info);
VELMO_EXPORT const TClassInfo* FindClass(std::string_view name);

// Declares the run-time class of a class derived from TObject.
#define VELMO_DECLARE_CLASS()                                  \
public:                                                      \
    static const ::velmo::TClassInfo& StaticClass();            \
    const ::velmo::TClassInfo& ClassType() const override {     \
        return StaticClass();                                \
    }                                                        \
                                                             \
private:

// ---------------------------------------------------------------------------

class VELMO_EXPORT TObject {
public:
    virtual ~TObject() = default;
    TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;

    static const TClassInfo& StaticClass();
    virtual const TClassInfo& ClassType() const { return StaticClass(); }
    std::string ClassName() const { return ClassType().Name(); }
    bool InheritsFrom(const TClassInfo& info) const { return ClassType().InheritsFrom(info); }
    template <class T>
    bool Is() const {
        return InheritsFrom(T::StaticClass());
    }
};

// An object that can be copied into another through Assign/AssignTo.
class VELMO_EXPORT TPersistent : public TObject {
    VELMO_DECLARE_CLASS()
public:
    // Copies `source` into this object. Classes handle sources they know and
    // pass the rest to the base, which asks the source's AssignTo.
    virtual void Assign(const TPersistent* source);

protected:
    // Copies this object into `dest`; the base raises EConvertError.
    virtual void AssignTo(TPersistent* dest) const;

private:
    [[noreturn]] void AssignError(const TPersistent* source) const;
};

enum TComponentStateFlag : std::uint8_t { csLoading = 1, csDestroying = 2, csReading = 4 };
enum TOperation : std::uint8_t { opInsert, opRemove };

// A persistent object with an owner. The owner destroys what it owns.
class VELMO_EXPORT TComponent : public TPersistent {
    VELMO_DECLARE_CLASS()
public:
    explicit TComponent(TComponent* owner);
    ~TComponent() override;

    TComponent* Owner() const { return owner_; }
    int ComponentCount() const { return static_cast<int>(components_.size()); }
    TComponent* Components(int index) const { return components_.at(index); }
    TComponent* FindComponent(std::string_view name) const;

    const std::string& Name() const { return name_; }
    // Raises EComponentError for a name that is not an identifier or that
    // another component of the same owner already has.
    virtual void SetName(const std::string& name);
    long Tag() const { return tag_; }
    // Tag holds 32 bits; values beyond them are limited to the nearest one.
    void SetTag(long tag) {
        tag_ = static_cast<std::int32_t>(tag < INT32_MIN   ? INT32_MIN
                                         : tag > INT32_MAX ? INT32_MAX
                                                           : tag);
    }

    std::uint8_t ComponentState() const { return state_; }
    bool IsLoading() const { return (state_ & csLoading) != 0; }
    bool IsDestroying() const { return (state_ & csDestroying) != 0; }
    // Called by the layout reader before it writes the stored properties.
    void BeginLoading() { state_ |= csLoading | csReading; }
    // The end-of-loading notification, once the whole layout has been read.
    virtual void Loaded();

    void InsertComponent(TComponent* component);
    void RemoveComponent(TComponent* component);

protected:
    virtual void Notification(TComponent* component, TOperation operation);
    void SetState(std::uint8_t flags) { state_ |= flags; }

private:
    // The owned components by name, ignoring ASCII case, so that a form of
    // thousands of controls finds a name without looking at each of them.
    void IndexName(TComponent* component);
    void UnindexName(TComponent* component);

    TComponent* owner_ = nullptr;
    std::vector<TComponent*> components_;
    // Made for the first named component owned: most components own none.
    std::unique_ptr<std::unordered_multimap<std::string, TComponent*>> names_;
    std::string name_;
    std::int32_t tag_ = 0;
    std::uint8_t state_ = 0;
};

class VELMO_EXPORT EComponentError : public Exception {
public:
    using Exception::Exception;
};

// ---------------------------------------------------------------------------
// Helpers that build property entries from getters and setters.

namespace props {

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
    p.set = [set](TObject& o, const TPropValue& v) {
        (static_cast<C&>(o).*set)(v.ordinal != 0);
    };
    return p;
}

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

template <class C, class S>
TPropInfo Set(std::string name, S (C::*get)() const, void (C::*set)(S),
              const std::vector<std::string_view>& names) {
    TPropInfo p = Enum(std::move(name), get, set, names);
    p.kind = TPropKind::Set;
    return p;
}

template <class C, class T>
TPropInfo Color(std::string name, T (C::*get)() const, void (C::*set)(T)) {
    TPropInfo p = Integer(std::move(name), get, set, 32);
    p.kind = TPropKind::Color;
    return p;
}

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

template <class C, class T>
TPropInfo Object(std::string name, T& (C::*get)()) {
    TPropInfo p;
    p.name = std::move(name);
    p.kind = TPropKind::Class;
    p.object = [get](TObject& o) -> TPersistent* { return &(static_cast<C&>(o).*get)(); };
    return p;
}

// An event property over a member of type TNotifyEvent.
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

// An event property of another signature; layouts may name it but only
// methods of the same kind bind to it.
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

inline TPropInfo WithDefault(TPropInfo p, std::int64_t value) {
    p.hasDefault = true;
    p.defaultOrdinal = value;
    return p;
}

inline TPropInfo StoredWhen(TPropInfo p, std::function<bool(const TObject&)> stored) {
    p.stored = std::move(stored);
    return p;
}

}  // namespace props

// A published method entry for a form's handler `void C::M(TObject*)`.
template <class C>
TMethodInfo PublishedMethod(std::string name, void (C::*method)(TObject*)) {
    TMethodInfo m;
    m.name = std::move(name);
    m.kind = TEventKind::Notify;
    m.notify = [method](TObject& self, TObject* sender) { (static_cast<C&>(self).*method)(sender); };
    return m;
}

// A published field entry for a form's member `T* C::F`.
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

}  // namespace velmo

namespace velmo {
// The virtual constructor of a registered component class.
template <class T>
TComponent* Construct(TComponent* owner) {
    return new T(owner);
}
}  // namespace velmo

// Registers a class with the layout reader; one line in the class's .cpp.
#define VELMO_REGISTER_CLASS(T)                                         \
    namespace {                                                      \
    [[maybe_unused]] const bool kRegistered##T =                     \
        (::velmo::RegisterClass(T::StaticClass()), true);               \
    }
