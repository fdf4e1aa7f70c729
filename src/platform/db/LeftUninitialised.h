// An allocator whose elements are default-initialised: a vector of plain
// values resized before every element is written holds them as they come
// from the allocation, not zero-filled first. An index build writes the
// block of every record's entry; zeroing them first costs as much again.
#pragma once

#include <memory>
#include <new>
#include <utility>

namespace zv {

template <class T>
class LeftUninitialised : public std::allocator<T> {
public:
    template <class U>
    struct rebind {
        using other = LeftUninitialised<U>;
    };

    LeftUninitialised() = default;
    template <class U>
    LeftUninitialised(const LeftUninitialised<U> &) noexcept
    {}

    // resize() and the sized constructor: default- instead of value-initialised.
    template <class U>
    void construct(U *at) noexcept(noexcept(::new (static_cast<void *>(at)) U))
    {
        ::new (static_cast<void *>(at)) U;
    }
    template <class U, class... Args>
    void construct(U *at, Args &&...args)
    {
        ::new (static_cast<void *>(at)) U(std::forward<Args>(args)...);
    }
};

} // namespace zv
