// A ring of bounded capacity: its storage grows as it fills (doubling, never past the capacity),
// and pushing onto a full ring overwrites its oldest entry, so its memory stops growing once it
// has been full. A ring that holds a few entries takes the room of a few.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace record {

template <typename T> class Ring
{
public:
    explicit Ring(std::size_t capacity) : m_capacity(capacity == 0 ? 1 : capacity) {}

    void push(const T& value)
    {
        if (m_items.size() < m_capacity) {
            if (m_items.size() == m_items.capacity()) // grown here, so that it never overshoots the bound
                m_items.reserve(
                    std::min(m_capacity, std::max<std::size_t>(kFirstRoom, 2 * m_items.capacity())));
            m_items.push_back(value);
            ++m_size;
            return;
        }
        m_items[(m_first + m_size) % m_capacity] = value;
        if (m_size == m_capacity)
            m_first = (m_first + 1) % m_capacity;
        else
            ++m_size;
    }
    void popFront()
    {
        if (m_size == 0)
            return;
        m_first = (m_first + 1) % m_capacity;
        --m_size;
    }
    void clear()
    {
        m_first = 0;
        m_size = 0;
        m_items.clear(); // keeps the storage
    }

    // Entry i counted from the oldest.
    [[nodiscard]] const T& operator[](std::size_t i) const { return m_items[(m_first + i) % m_capacity]; }
    [[nodiscard]] const T& front() const { return (*this)[0]; }
    [[nodiscard]] const T& back() const { return (*this)[m_size - 1]; }
    [[nodiscard]] std::size_t size() const { return m_size; }
    [[nodiscard]] bool empty() const { return m_size == 0; }
    [[nodiscard]] std::size_t capacity() const { return m_capacity; }
    // The entries it has room for now, at most capacity().
    [[nodiscard]] std::size_t room() const { return m_items.capacity(); }

private:
    static constexpr std::size_t kFirstRoom = 8;

    std::vector<T> m_items;
    std::size_t m_capacity;
    std::size_t m_first = 0;
    std::size_t m_size = 0;
};

} // namespace record
