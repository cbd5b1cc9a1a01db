# The hardening a Debian package's programs get from dpkg-buildflags:
# position-independent executables (so that address randomisation moves
# them too), checked buffer functions, stack protection and a relocation
# table made read-only once every symbol is bound at start. Not under the
# sanitizers or the fuzzer, which watch the same places their own way.
option(HLX_HARDENING "Build with Debian's hardening flags (PIE, _FORTIFY_SOURCE, stack protector, relro and now)" ON)
if(NOT HLX_HARDENING OR HLX_SANITIZERS OR HLX_FUZZ)
  return()
endif()

include(CheckPIESupported)
check_pie_supported(LANGUAGES CXX)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

# Level 3 also checks buffers whose size is known only at run time; glibc
# offers it to compilers with __builtin_dynamic_object_size (GCC 12, clang).
include(CheckCXXSourceCompiles)
check_cxx_source_compiles([[
#if !defined(__has_builtin) || !__has_builtin(__builtin_dynamic_object_size)
#error no dynamic object size
#endif
int main() { return 0; }
]] HLX_HAVE_FORTIFY_SOURCE_3)
if(HLX_HAVE_FORTIFY_SOURCE_3)
  set(hlx_fortify_level 3)
else()
  set(hlx_fortify_level 2)
endif()
# _FORTIFY_SOURCE works only when optimising (glibc warns otherwise, which
# -Werror turns into an error), so a Debug build goes without it; -U first
# in case the compiler defines a level of its own.
set(hlx_optimised $<CONFIG:Release,RelWithDebInfo,MinSizeRel>)
add_compile_options($<${hlx_optimised}:-U_FORTIFY_SOURCE>
                    $<${hlx_optimised}:-D_FORTIFY_SOURCE=${hlx_fortify_level}>
                    -fstack-protector-strong)
add_link_options(LINKER:-z,relro LINKER:-z,now)
