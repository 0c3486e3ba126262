// Pieces of GCC's static C++ runtime (libstdc++), replaced by lighter ones for
// the shipped exe. The build compiles this file into the program only with GCC
// and libstdc++ on MinGW; other toolchains keep their own runtime.
//
// The program is built without exceptions (-fno-exceptions): it throws none
// and catches none, and errors are values (kit/sys/Status.h). The exception
// machinery, the unwinder and the type information it needs were almost half
// of the exe. What still calls for it is the library itself:
//
// 1. The std::__throw_* helpers that std::vector, std::wstring and
//    std::function call where memory is exhausted or on misuse. The library's
//    throw the standard classes, and bring the unwinder, the exception runtime
//    and the std::*_error classes with both std::string implementations. Ours
//    end the program with the fatal report (kit/sys/Memory.h): memory
//    exhausted as "Zu wenig Arbeitsspeicher", all else, which means a bug of
//    ours and nothing the user did, as "Unerwarteter Fehler".
// 2. Since GCC 13, std::wstring is made from the headers wherever it is used,
//    all but one function: the rare path of a replace whose text overlaps the
//    string's own (_M_replace_cold), which the library keeps for itself. Taken
//    from there it brings the library's whole std::wstring. It is made here
//    from the same header instead.
//
// Each part stands in for a whole object file of libstdc++.a: the linker takes
// an archive member only for a symbol still undefined, and this file is linked
// before the runtime. Should the runtime's object come in all the same (a newer
// GCC adding a helper we lack, say), its definitions clash with ours and the
// link fails; the tests Ombrilune.LinksTheLeanRuntime and
// Ombrilune.HasNoExceptionRuntime read the link map too.
#include <string>

#include "kit/sys/Memory.h"

#if !defined(__GLIBCXX__) || !defined(__MINGW32__)
#error "This file replaces parts of libstdc++ on MinGW only; other toolchains build without it."
#endif

// libstdc++'s own declarations of what is replaced below.
#include <bits/functexcept.h>

// Qualified definitions: a helper whose signature differs from libstdc++'s
// declaration is a compile error, not a silent overload.
void std::__throw_bad_alloc() { kit::OutOfMemory(); }
void std::__throw_bad_array_new_length() { kit::OutOfMemory(); }
void std::__throw_bad_cast() { kit::UnexpectedError(); }
void std::__throw_bad_typeid() { kit::UnexpectedError(); }
void std::__throw_bad_exception() { kit::UnexpectedError(); }
void std::__throw_bad_function_call() { kit::UnexpectedError(); }

void std::__throw_logic_error(const char*) { kit::UnexpectedError(); }
void std::__throw_domain_error(const char*) { kit::UnexpectedError(); }
void std::__throw_invalid_argument(const char*) { kit::UnexpectedError(); }
void std::__throw_length_error(const char*) { kit::UnexpectedError(); }
void std::__throw_out_of_range(const char*) { kit::UnexpectedError(); }
void std::__throw_out_of_range_fmt(const char*, ...) { kit::UnexpectedError(); }
void std::__throw_runtime_error(const char*) { kit::UnexpectedError(); }
void std::__throw_range_error(const char*) { kit::UnexpectedError(); }
void std::__throw_overflow_error(const char*) { kit::UnexpectedError(); }
void std::__throw_underflow_error(const char*) { kit::UnexpectedError(); }

// The library's own declaration stands in its <string> where this applies.
#if _GLIBCXX_RELEASE >= 13 && __cplusplus > 201703L && _GLIBCXX_USE_CXX11_ABI && _GLIBCXX_EXTERN_TEMPLATE > 0
template void std::wstring::_M_replace_cold(wchar_t*, size_type, const wchar_t*, const size_type, const size_type);
#endif
