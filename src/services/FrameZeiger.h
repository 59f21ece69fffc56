#pragma once

// The global of an area's frame: the frame is made at its first use (when
// the area is first opened or anything first reads it), not when the
// program starts. Used like the pointer it stands for.

#include "platform/ui/PutBack.h"

#include <functional>

template <class T>
class FrameZeiger {
public:
    FrameZeiger() = default;
    FrameZeiger(const FrameZeiger&) = delete;
    FrameZeiger& operator=(const FrameZeiger&) = delete;

    // A frame made elsewhere, or none; nothing is made later.
    FrameZeiger& operator=(T* frame)
    {
        m_frame = frame;
        m_machen = nullptr;
        return *this;
    }
    // The frame is made by this function at its first use.
    void beiErsterVerwendung(std::function<T*()> machen)
    {
        m_frame = nullptr;
        m_machen = std::move(machen);
    }

    T* get() const
    {
        if (!m_frame && m_machen) {
            const std::function<T*()> machen = std::move(m_machen);
            m_machen = nullptr;
            // Made as the start makes it, whatever action first needs it: the
            // pages and panels the frame hides as it is made are no change of
            // that action, which a refused action would show again.
            runApartFromActions([&] { m_frame = machen(); });
        }
        return m_frame;
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    operator T*() const { return get(); }
    // The frame if it has been made; makes none. For work on every frame
    // that a frame made later does not need (hiding, emptying).
    T* vorhanden() const { return m_frame; }

private:
    mutable T* m_frame = nullptr;
    mutable std::function<T*()> m_machen;
};
