#pragma once
// The one guard every handler runs through. EAbort ends the handler
// silently; any other exception shows the default error box with its
// message; nothing ever crosses Qt's event loop.
//
//     connectGuarded(btnMultiply, &QPushButton::clicked, this, &TfrmMain::btnMultiplyClick);

#include <QObject>
#include <cstddef>
#include <exception>
#include <functional>
#include <tuple>
#include <type_traits>
#include <utility>

class QKeyEvent;

namespace kemto::ui {

// The default error box: an error box captioned with the application's
// title, holding the message with a full stop added when it ends in
// neither a full stop nor another punctuation mark below it in code.
void showException(const std::exception& e);
// The same for an exception of no known class.
void showUnknownException();

// Call from a catch block: EAbort is dropped, anything else is shown.
void handleCurrentException() noexcept;

// Runs fn; an exception ends it as described above.
template <class F>
void guarded(F&& fn) noexcept
{
    try {
        std::forward<F>(fn)();
    } catch (...) {
        handleCurrentException();
    }
}

// Runs a control's key-down handler through the guard with the event's key.
// A handler that sets the key to 0 swallows it: the event is accepted and
// true comes back, and the control does nothing more with it.
bool guardedKeyDown(const std::function<void(int& key, Qt::KeyboardModifiers shift)>& handler, QKeyEvent* e);

// Connects a signal to a member function of a receiver through the guard.
// The member may take fewer arguments than the signal carries (a prefix).
template <class Sender, class Signal, class C, class R, class... Args>
QMetaObject::Connection connectGuarded(Sender* sender, Signal signal, C* receiver, R (C::*method)(Args...))
{
    return QObject::connect(sender, signal, receiver,
                            [receiver, method](Args... args) { guarded([&] { (receiver->*method)(args...); }); });
}

namespace detail {
template <class F, class Tuple, std::size_t... I>
constexpr bool invocableWith(std::index_sequence<I...>)
{
    return std::is_invocable_v<F&, std::tuple_element_t<I, Tuple>...>;
}

// Calls f with the longest leading part of the arguments it accepts.
template <std::size_t N, class F, class Tuple>
void invokePrefix(F& f, Tuple& args)
{
    if constexpr (invocableWith<F, Tuple>(std::make_index_sequence<N>{})) {
        [&]<std::size_t... I>(std::index_sequence<I...>) { f(std::get<I>(args)...); }
        (std::make_index_sequence<N>{});
    } else {
        static_assert(N > 0, "the handler accepts none of the signal's arguments");
        if constexpr (N > 0)
            invokePrefix<N - 1>(f, args);
    }
}
} // namespace detail

// Connects a signal to any callable through the guard; the callable may
// take a leading part of the signal's arguments. context ends the
// connection when it is destroyed.
template <class Sender, class Signal, class F>
QMetaObject::Connection connectGuarded(Sender* sender, Signal signal, const QObject* context, F fn)
{
    return QObject::connect(sender, signal, context, [fn = std::move(fn)](auto&&... args) mutable -> void {
        guarded([&] {
            auto tuple = std::forward_as_tuple(args...);
            detail::invokePrefix<sizeof...(args)>(fn, tuple);
        });
    });
}

} // namespace kemto::ui
