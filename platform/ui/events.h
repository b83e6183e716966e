#pragma once
// Event slots of the kit's widgets. A widget holds its handlers as plain
// std::function members named after the event (OnClick, OnChange, ...), so a
// handler called from code (a radio group's index set in code, a check box
// ticked in code) runs directly and its exceptions reach the caller, while a
// handler run by the user's action goes through the guard (guard.h).
//
//     RadioGroup1->OnClick = kemto::ui::handler(this, &TfrmFilter::RadioGroup1Click);

#include <functional>
#include <utility>

namespace kemto::ui {

using TNotifyEvent = std::function<void()>;

// A handler that calls a member function of a window.
template <class C, class R, class... Args>
std::function<R(Args...)> handler(C* object, R (C::*method)(Args...))
{
    return [object, method](Args... args) -> R { return (object->*method)(std::forward<Args>(args)...); };
}

} // namespace kemto::ui
