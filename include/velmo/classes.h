// SPDX-License-Identifier: MIT
#pragma once

#include <velmo/export.h>

/// \file
/// Objects and ownership: TObject, TPersistent and the component tree of
/// TComponent. The events, class information and registry that every class
/// uses come with it.

#include <velmo/classinfo.h>
#include <velmo/events.h>
#include <velmo/registry.h>
#include <velmo/sysutils.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

/// The library: the class layer over Qt and the components built on it.
namespace velmo {

/// The root of the class layer: run-time class information, no copying.
class VELMO_EXPORT TObject {
public:
    /// A virtual destructor, so that owners may delete through a base pointer.
    virtual ~TObject() = default;
    /// An object without state.
    TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;

    /// The class information of this class.
    static const TClassInfo& StaticClass();
    /// The class information of the object's dynamic class.
    virtual const TClassInfo& ClassType() const { return StaticClass(); }
    /// The name of the object's dynamic class.
    std::string ClassName() const { return ClassType().Name(); }
    /// True when the object's class is `info` or derives from it.
    bool InheritsFrom(const TClassInfo& info) const { return ClassType().InheritsFrom(info); }
    /// True when the object's class is T or derives from it.
    template <class T>
    bool Is() const {
        return InheritsFrom(T::StaticClass());
    }
};

/// An object that can be copied into another through Assign/AssignTo.
class VELMO_EXPORT TPersistent : public TObject {
    VELMO_DECLARE_CLASS()
public:
    /// Copies `source` into this object. Classes handle sources they know and
    /// pass the rest to the base, which asks the source's AssignTo.
    virtual void Assign(const TPersistent* source);

protected:
    /// Copies this object into `dest`; the base raises EConvertError.
    virtual void AssignTo(TPersistent* dest) const;

private:
    [[noreturn]] void AssignError(const TPersistent* source) const;
};

/// Bits of TComponent::ComponentState.
enum TComponentStateFlag : std::uint8_t {
    csLoading = 1,     ///< being read from a layout; cleared by Loaded
    csDestroying = 2,  ///< its destructor is running
    csReading = 4      ///< its stored values are being read; cleared by Loaded
};
/// What happened to a component of an owner, as Notification reports it.
enum TOperation : std::uint8_t {
    opInsert,  ///< the owner took the component
    opRemove   ///< the component is leaving the owner
};

/// A persistent object with an owner. The owner deletes the components it
/// owns when it is destroyed; a component without an owner belongs to the
/// code that created it, which deletes it. The owner is not the parent a
/// control is shown on (TControl::Parent).
class VELMO_EXPORT TComponent : public TPersistent {
    VELMO_DECLARE_CLASS()
public:
    /// A component owned by `owner`; null: owned by the caller.
    explicit TComponent(TComponent* owner);
    /// Deletes the owned components, newest first, then leaves the owner.
    ~TComponent() override;

    /// The owner; null when the creating code owns the component.
    TComponent* Owner() const { return owner_; }
    /// How many components this one owns.
    int ComponentCount() const { return static_cast<int>(components_.size() - gone_); }
    /// The owned component at `index` in order of insertion; raises
    /// std::out_of_range outside 0 .. ComponentCount() - 1.
    TComponent* Components(int index) const {
        // A negative index lands just past the end, where at() raises.
        const std::size_t i =
            index < 0 ? components_.size() : gone_ + static_cast<std::size_t>(index);
        return components_.at(i);
    }
    /// The owned component named `name` (ignoring ASCII case); null for an empty
    /// name or when there is none.
    TComponent* FindComponent(std::string_view name) const;

    /// The name (default empty: unnamed).
    const std::string& Name() const { return name_; }
    /// Raises EComponentError for a name that is not an identifier or that
    /// another component of the same owner already has.
    virtual void SetName(const std::string& name);
    /// A number for the program's own use (default 0).
    long Tag() const { return tag_; }
    /// Tag holds 32 bits; values beyond them are limited to the nearest one.
    void SetTag(long tag) {
        tag_ = static_cast<std::int32_t>(tag < INT32_MIN   ? INT32_MIN
                                         : tag > INT32_MAX ? INT32_MAX
                                                           : tag);
    }

    /// The TComponentStateFlag bits.
    std::uint8_t ComponentState() const { return state_; }
    /// True between BeginLoading and Loaded.
    bool IsLoading() const { return (state_ & csLoading) != 0; }
    /// True while the destructor runs.
    bool IsDestroying() const { return (state_ & csDestroying) != 0; }
    /// Called by the layout reader before it writes the stored properties.
    void BeginLoading() { state_ |= csLoading | csReading; }
    /// The end-of-loading notification, once the whole layout has been read.
    virtual void Loaded();

    /// Takes ownership of `component` from its current owner, if any. Raises
    /// EComponentError when `component` is this component or one of its owners.
    void InsertComponent(TComponent* component);
    /// Gives up ownership of `component`; its creator owns it again. Does
    /// nothing when this component does not own it.
    void RemoveComponent(TComponent* component);

protected:
    /// Called on the owner after it takes a component (opInsert) and before one
    /// leaves it (opRemove); the base does nothing.
    virtual void Notification(TComponent* component, TOperation operation);
    /// Adds TComponentStateFlag bits.
    void SetState(std::uint8_t flags) { state_ |= flags; }

private:
    // The owned components by name, ignoring ASCII case, so that a form of
    // thousands of controls finds a name without looking at each of them.
    struct TNameIndex;
    void IndexName(TComponent* component);
    void UnindexName(TComponent* component);

    TComponent* owner_ = nullptr;
    std::vector<TComponent*> components_;
    // components_[0, gone_) have left: the oldest leaves without the rest
    // moving up, as when a parent destroys its children oldest first.
    std::size_t gone_ = 0;
    // Made for the first named component owned: most components own none.
    std::unique_ptr<TNameIndex> names_;
    std::string name_;
    std::int32_t tag_ = 0;
    std::uint8_t state_ = 0;
};

/// A component operation that is not allowed: an invalid or duplicate name,
/// or an ownership cycle.
class VELMO_EXPORT EComponentError : public Exception {
public:
    using Exception::Exception;  ///< Takes the message as Exception does.
};

}  // namespace velmo
