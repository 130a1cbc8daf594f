// SPDX-License-Identifier: MIT
#pragma once

#include <type_traits>
#include <utility>
#include <variant>

namespace vpe {

// A value or why there is none: the one result shape of every operation that can fail. It
// spells the part of C++23's std::expected this system uses, which the Debian 12 compilers'
// libraries lack, so that the standard one can take its place unchanged once they have it.
template <typename E>
class Unexpected final {
public:
    explicit Unexpected(E error) : error_(std::move(error)) {}
    E& error() & { return error_; }
    E&& error() && { return std::move(error_); }

private:
    E error_;
};

template <typename T, typename E>
class [[nodiscard]] Expected final {
public:
    using value_type = T;
    using error_type = E;

    Expected() requires std::is_default_constructible_v<T>
    = default;
    Expected(const T& value) : state_(std::in_place_index<0>, value) {}
    Expected(T&& value) : state_(std::in_place_index<0>, std::move(value)) {}
    template <typename G>
    Expected(Unexpected<G> error) : state_(std::in_place_index<1>, std::move(error).error())
    {
    }

    bool has_value() const { return state_.index() == 0; }
    explicit operator bool() const { return has_value(); }

    T& value() & { return std::get<0>(state_); }
    const T& value() const& { return std::get<0>(state_); }
    T&& value() && { return std::get<0>(std::move(state_)); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T&& operator*() && { return std::move(*this).value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    E& error() & { return std::get<1>(state_); }
    const E& error() const& { return std::get<1>(state_); }

    friend bool operator==(const Expected&, const Expected&) = default;

private:
    std::variant<T, E> state_;
};

// Success without a value, or why not.
template <typename E>
class [[nodiscard]] Expected<void, E> final {
public:
    using value_type = void;
    using error_type = E;

    Expected() = default;
    template <typename G>
    Expected(Unexpected<G> error) : failed_(true), error_(std::move(error).error())
    {
    }

    bool has_value() const { return !failed_; }
    explicit operator bool() const { return has_value(); }
    const E& error() const& { return error_; }

private:
    bool failed_ = false;
    E error_{};
};

}  // namespace vpe
