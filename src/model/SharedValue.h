#pragma once

#include <QSharedData>
#include <QSharedDataPointer>

#include <utility>

namespace quillmere {

// A value held once and shared by its copies, so a large record passes between lists and threads
// for the price of a pointer. Reads are const and never copy; a write goes through edit(), which
// first gives this copy a value of its own when others share it.
template<typename T>
class SharedValue
{
public:
    SharedValue()
        : m_shared(new Payload)
    {
    }
    SharedValue(T value)
        : m_shared(new Payload(std::move(value)))
    {
    }
    // Moving copies the pointer: a moved-from value still reads as the value it had, never as null.
    SharedValue(const SharedValue &) = default;
    SharedValue &operator=(const SharedValue &) = default;

    const T &operator*() const { return m_shared->value; }
    const T *operator->() const { return &m_shared->value; }
    // QSharedDataPointer's non-const access detaches.
    T &edit() { return m_shared->value; }

    friend bool operator==(const SharedValue &a, const SharedValue &b)
    {
        return a.m_shared == b.m_shared || *a == *b;
    }

private:
    struct Payload : QSharedData
    {
        Payload() = default;
        explicit Payload(T value)
            : value(std::move(value))
        {
        }
        T value;
    };

    QSharedDataPointer<Payload> m_shared;
};

} // namespace quillmere
