#pragma once
// Handlers that no exception leaves: Qt does not carry one through its event loop, so a
// handler's error is shown in an error box here and ends that handler. The application's
// `notify` override remains only as the last resort for event handlers.
#include <QObject>
#include <QWidget>

#include <functional>
#include <tuple>
#include <type_traits>

// Shows the exception being handled in an error box over `parent` (the active window when
// null). Call it only inside a catch block.
void Show_Current_Exception(QWidget* parent);

// Runs `handler`; an exception it raises is shown over `parent` and ends it there.
void Run_Guarded(QWidget* parent, const std::function<void()>& handler);

namespace Guarded_Detail {

// The parameters a handler takes: from the signal's arguments, Qt passes the first ones.
template <class F> struct Handler_Args : Handler_Args<decltype(&F::operator())> {};
template <class R, class C, class... A> struct Handler_Args<R (C::*)(A...)> { using type = std::tuple<A...>; };
template <class R, class C, class... A> struct Handler_Args<R (C::*)(A...) const> { using type = std::tuple<A...>; };
template <class R, class C, class... A> struct Handler_Args<R (C::*)(A...) noexcept> { using type = std::tuple<A...>; };
template <class R, class C, class... A> struct Handler_Args<R (C::*)(A...) const noexcept>
{
    using type = std::tuple<A...>;
};

template <class Receiver>
QWidget* Box_Parent(Receiver* receiver)
{
    if constexpr (std::is_base_of_v<QWidget, Receiver>)
        return receiver;
    else
        return nullptr;
}

template <class Receiver, class Handler, class... A>
auto Slot(Receiver* receiver, Handler handler, std::tuple<A...>*)
{
    return [receiver, handler](A... args) {
        Run_Guarded(Box_Parent(receiver), [&] {
            if constexpr (std::is_member_function_pointer_v<Handler>)
                std::invoke(handler, receiver, args...);
            else
                std::invoke(handler, args...);
        });
    };
}

} // namespace Guarded_Detail

// connect() through the guard: `handler` is a member function of `receiver` or a callable
// (not a generic lambda); the connection ends with `receiver`, over which errors are shown.
template <class Sender, class Signal, class Receiver, class Handler>
QMetaObject::Connection Guarded_Connect(const Sender* sender, Signal signal, Receiver* receiver, Handler handler)
{
    using Args = typename Guarded_Detail::Handler_Args<Handler>::type;
    return QObject::connect(sender, signal, receiver,
                            Guarded_Detail::Slot(receiver, std::move(handler), static_cast<Args*>(nullptr)));
}
