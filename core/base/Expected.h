#pragma once

#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

namespace nolva {

// The result of an operation that can fail: a value, or the error that
// stopped it. Shaped like C++23's std::expected (which Debian 12's compilers
// do not ship), so that it can be swapped for it: `return value;` or
// `return Unexpected(error);`, then `if (!result) ... result.error()`.
template <class E>
class Unexpected
{
public:
    explicit Unexpected(E error) : m_error(std::move(error)) {}
    E &error() & { return m_error; }
    const E &error() const & { return m_error; }
    E &&error() && { return std::move(m_error); }

private:
    E m_error;
};

template <class E>
Unexpected(E) -> Unexpected<E>;

template <class T, class E>
class [[nodiscard]] Expected
{
public:
    template <class U = T>
        requires std::is_constructible_v<T, U &&>
    Expected(U &&value) : m_state(std::in_place_index<0>, std::forward<U>(value))
    {}
    template <class G>
    Expected(Unexpected<G> failure) : m_state(std::in_place_index<1>, std::move(failure).error())
    {}

    bool has_value() const { return m_state.index() == 0; }
    explicit operator bool() const { return has_value(); }

    T &value() & { return std::get<0>(m_state); }
    const T &value() const & { return std::get<0>(m_state); }
    T &&value() && { return std::get<0>(std::move(m_state)); }
    T &operator*() & { return value(); }
    const T &operator*() const & { return value(); }
    T &&operator*() && { return std::move(*this).value(); }
    T *operator->() { return &value(); }
    const T *operator->() const { return &value(); }

    E &error() & { return std::get<1>(m_state); }
    const E &error() const & { return std::get<1>(m_state); }
    E &&error() && { return std::get<1>(std::move(m_state)); }

private:
    std::variant<T, E> m_state;
};

// An operation that gives nothing back but can fail.
template <class E>
class [[nodiscard]] Expected<void, E>
{
public:
    Expected() = default;
    template <class G>
    Expected(Unexpected<G> failure) : m_error(std::move(failure).error())
    {}

    bool has_value() const { return !m_error; }
    explicit operator bool() const { return has_value(); }

    E &error() & { return *m_error; }
    const E &error() const & { return *m_error; }
    E &&error() && { return std::move(*m_error); }

private:
    std::optional<E> m_error;
};

} // namespace nolva
