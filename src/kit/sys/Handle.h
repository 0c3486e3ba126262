/*
 * Ties a Windows handle to one owner, with the closing function and the empty value fixed as
 * template arguments. Moves pass through release, which empties the source, and both destruction
 * and move assignment close through reset.
 */
#pragma once
#include <windows.h>

#include <utility>

namespace kit {

// One owner per handle: move-only, closes what it holds exactly once.
template <class T, auto Close, T Invalid = T{}>
class Unique {
public:
    Unique() noexcept = default;
    explicit Unique(T value) noexcept : value_(value) {}
    ~Unique() { reset(); }

    Unique(const Unique&) = delete;
    Unique& operator=(const Unique&) = delete;
    Unique(Unique&& other) noexcept : value_(other.release()) {}
    Unique& operator=(Unique&& other) noexcept
    {
        if (this != &other) reset(other.release());
        return *this;
    }

    T get() const noexcept { return value_; }
    explicit operator bool() const noexcept { return value_ != Invalid; }

    T release() noexcept { return std::exchange(value_, Invalid); }
    void reset(T value = Invalid) noexcept
    {
        // The old value is closed before the new one is stored, so passing in the handle already
        // held would keep a closed one.
        if (value_ != Invalid) Close(value_);
        value_ = value;
    }

private:
    T value_ = Invalid;
};

using UniqueHandle = Unique<HANDLE, ::CloseHandle>;
using UniqueHkey = Unique<HKEY, ::RegCloseKey>;
using UniqueHmenu = Unique<HMENU, ::DestroyMenu>;
using UniqueHicon = Unique<HICON, ::DestroyIcon>;
using UniqueHfont = Unique<HFONT, ::DeleteObject>;
using UniqueHwnd = Unique<HWND, ::DestroyWindow>;

}  // namespace kit
