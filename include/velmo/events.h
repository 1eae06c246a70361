// SPDX-License-Identifier: MIT
#pragma once

/// \file
/// Events: handler slots that a layout can bind to a form's published
/// methods, and the mouse events' arguments.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

namespace velmo {

class TObject;

// An event is a callable plus, when it was bound to a published method, the
// object and method name, so that a layout writer can store it.

/// A handler slot: a callable taking `Args`, empty by default. Calling an
/// empty event does nothing.
template <class... Args>
class TEvent {
public:
    /// The callable type the event holds.
    using Fn = std::function<void(Args...)>;
    /// An empty event.
    TEvent() = default;
    /// Any callable of the event's signature converts implicitly, so that a
    /// lambda can be assigned to an event directly.
    template <class F>
    requires std::is_invocable_v<F&, Args...> &&
        (!std::is_same_v<std::decay_t<F>, TEvent>)TEvent(F fn)
        : fn_(std::move(fn)) {}  // NOLINT(google-explicit-constructor)
    /// A callable bound to the published `method` of `data`, as the layout reader
    /// binds it; a layout writer stores `method`. The event does not own `data`.
    TEvent(Fn fn, TObject* data, std::string method)
        : fn_(std::move(fn)), binding_(new Binding{data, std::move(method)}) {}
    /// The same callable, bound to the same method.
    TEvent(const TEvent& other)
        : fn_(other.fn_), binding_(other.binding_ ? new Binding(*other.binding_) : nullptr) {}
    /// Takes the callable and binding of `other`.
    TEvent(TEvent&&) noexcept = default;
    /// The callable and binding of `other`.
    TEvent& operator=(const TEvent& other) {
        if (this != &other) *this = TEvent(other);
        return *this;
    }
    /// Takes the callable and binding of `other`.
    TEvent& operator=(TEvent&&) noexcept = default;

    /// True when a callable is assigned.
    explicit operator bool() const { return static_cast<bool>(fn_); }
    /// Calls the callable, if any, with `args`.
    void operator()(Args... args) const {
        if (fn_) fn_(args...);
    }
    /// The object the event was bound to; null for a plain callable.
    TObject* Data() const { return binding_ ? binding_->data : nullptr; }
    /// The name of the published method bound; empty for a plain callable.
    const std::string& MethodName() const {
        static const std::string none;
        return binding_ ? binding_->method : none;
    }

private:
    // Apart: most events are never bound by a layout, and every control has several.
    struct Binding {
        TObject* data;
        std::string method;
    };
    Fn fn_;
    std::unique_ptr<Binding> binding_;
};

/// The mouse button of a mouse event.
enum TMouseButton : std::uint8_t {
    mbLeft,   ///< the left button
    mbRight,  ///< the right button
    mbMiddle  ///< the middle button
};
/// Bits of TShiftState: keys and buttons held during an input event.
enum TShiftFlag : std::uint8_t {
    ssShift = 1,    ///< a Shift key
    ssAlt = 2,      ///< an Alt key
    ssCtrl = 4,     ///< a Ctrl key
    ssLeft = 8,     ///< the left mouse button
    ssRight = 16,   ///< the right mouse button
    ssMiddle = 32,  ///< the middle mouse button
    ssDouble = 64   ///< the second press of a double click
};
/// A set of TShiftFlag bits.
using TShiftState = std::uint8_t;

/// An event with the sender only.
using TNotifyEvent = TEvent<TObject*>;
/// A mouse press or release: sender, button, shift state, x and y in the
/// control's client coordinates.
using TMouseEvent = TEvent<TObject*, TMouseButton, TShiftState, int, int>;
/// A mouse move: sender, shift state, x and y in the control's client coordinates.
using TMouseMoveEvent = TEvent<TObject*, TShiftState, int, int>;

}  // namespace velmo
