// Three pieces of GCC's static C++ runtime (libstdc++), replaced by lighter ones
// for the shipped exe. The build compiles this file into the program only with
// GCC and libstdc++ on MinGW; other toolchains keep their own runtime.
//
// Each part stands in for a whole object file of libstdc++.a: the linker takes
// an archive member only for a symbol still undefined, and this file is linked
// before the runtime. Should the runtime's object come in all the same (a newer
// GCC adding a helper we lack, say), its definitions clash with ours and the
// link fails; the test Ombrilune.LinksTheLeanRuntime reads the link map too.
//
// 1. The default terminate handler writes the uncaught exception's type name,
//    demangled, to stderr, and brings the name demangler along (46 KB). A
//    window program has no stderr: ours ends the process the same way, silently.
// 2. The std::__throw_* helpers that std::vector, std::wstring and std::function
//    call on misuse sit in one object with the std::*_error classes, which drag
//    in both std::string implementations (about 88 KB; ld keeps every unwind
//    table, so --gc-sections cannot drop them).
//    - Errors without a text throw the standard class as before, std::bad_alloc
//      above all: the program reports it as "Zu wenig Arbeitsspeicher".
//    - Errors with a text (length_error, out_of_range, ...) throw LibraryError, a
//      std::exception whose what() is the library's text, unformatted. They mean
//      a bug, not anything the user did; kit::Application::HandleException
//      reports them as "Unerwarteter Fehler" and the program goes on, as it did
//      with the standard classes, which it never catches by their own type.
// 3. Since GCC 13, std::wstring is made from the headers wherever it is used,
//    all but one function: the rare path of a replace whose text overlaps the
//    string's own (_M_replace_cold), which the library keeps for itself. Taken
//    from there it brings the library's whole std::wstring (31 KB with its
//    unwind tables). It is made here from the same header instead.
#include <cstdlib>
#include <exception>
#include <new>
#include <string>
#include <typeinfo>

#if !defined(__GLIBCXX__) || !defined(__MINGW32__)
#error "This file replaces parts of libstdc++ on MinGW only; other toolchains build without it."
#endif

// libstdc++'s own declarations of what is replaced below.
#include <bits/functexcept.h>
#include <cxxabi.h>

void __gnu_cxx::__verbose_terminate_handler()
{
    std::abort();
}

namespace {

class LibraryError final : public std::exception {
public:
    // The library passes string literals: keeping the pointer is safe.
    explicit LibraryError(const char* text) noexcept : text_(text) {}
    const char* what() const noexcept override { return text_; }

private:
    const char* text_;
};

}  // namespace

// Qualified definitions: a helper whose signature differs from libstdc++'s
// declaration is a compile error, not a silent overload.
void std::__throw_bad_alloc() { throw std::bad_alloc(); }
void std::__throw_bad_array_new_length() { throw std::bad_array_new_length(); }
void std::__throw_bad_cast() { throw std::bad_cast(); }
void std::__throw_bad_typeid() { throw std::bad_typeid(); }
void std::__throw_bad_exception() { throw std::bad_exception(); }

void std::__throw_logic_error(const char* text) { throw LibraryError(text); }
void std::__throw_domain_error(const char* text) { throw LibraryError(text); }
void std::__throw_invalid_argument(const char* text) { throw LibraryError(text); }
void std::__throw_length_error(const char* text) { throw LibraryError(text); }
void std::__throw_out_of_range(const char* text) { throw LibraryError(text); }
void std::__throw_out_of_range_fmt(const char* format, ...) { throw LibraryError(format); }
void std::__throw_runtime_error(const char* text) { throw LibraryError(text); }
void std::__throw_range_error(const char* text) { throw LibraryError(text); }
void std::__throw_overflow_error(const char* text) { throw LibraryError(text); }
void std::__throw_underflow_error(const char* text) { throw LibraryError(text); }

// The library's own declaration stands in its <string> where this applies.
#if _GLIBCXX_RELEASE >= 13 && __cplusplus > 201703L && _GLIBCXX_USE_CXX11_ABI && _GLIBCXX_EXTERN_TEMPLATE > 0
template void std::wstring::_M_replace_cold(wchar_t*, size_type, const wchar_t*, const size_type, const size_type);
#endif
