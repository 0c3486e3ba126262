// Memory for the standard containers and new: the library's operator new
// throws std::bad_alloc where memory is exhausted, and the program catches
// no exceptions. These take memory from the C runtime as the library's do,
// and end the program with the error report where there is none.
#include "kit/sys/Memory.h"

#include <windows.h>

#include <cstdlib>
#include <new>

#include "kit/sys/FatalReport.h"

namespace kit {

void OutOfMemory() noexcept
{
    ReportFatal(L"Zu wenig Arbeitsspeicher", ERROR_NOT_ENOUGH_MEMORY);
}

void UnexpectedError() noexcept
{
    ReportFatal(L"Unerwarteter Fehler", ERROR_INTERNAL_ERROR);
}

}  // namespace kit

namespace {

void* Allocate(std::size_t size) noexcept
{
    void* p = std::malloc(size ? size : 1);
    if (!p) kit::OutOfMemory();
    return p;
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return std::malloc(size ? size : 1); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return std::malloc(size ? size : 1); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
