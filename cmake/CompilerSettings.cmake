# Settings every target of the project links.
add_library(ampelora_compile_settings INTERFACE)
target_compile_features(ampelora_compile_settings INTERFACE cxx_std_20)
target_compile_options(ampelora_compile_settings INTERFACE
  -Wall -Wextra -Wpedantic -Wold-style-cast -Wnon-virtual-dtor)
target_compile_definitions(ampelora_compile_settings INTERFACE
  QT_NO_CAST_FROM_ASCII QT_NO_CONTEXTLESS_CONNECT QT_USE_QSTRINGBUILDER)

# Hardening as Debian builds its packages: the C library checks string and memory calls whose
# sizes the optimiser knows (so only in optimised builds), and relocations turn read-only once the
# program has loaded. A compiler that defines its own level of checks is overridden, not warned.
target_compile_options(ampelora_compile_settings INTERFACE
  "$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
target_link_options(ampelora_compile_settings INTERFACE LINKER:-z,relro LINKER:-z,now)

option(AMPELORA_WERROR "Treat warnings as errors" OFF)
if(AMPELORA_WERROR)
  target_compile_options(ampelora_compile_settings INTERFACE -Werror)
endif()

option(AMPELORA_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
if(AMPELORA_SANITIZE)
  # The program's code is instrumented; the tests' own code (targets with AMPELORA_TEST_CODE) is
  # not, which halves the time it takes to compile. Every program links the sanitizers' run time,
  # so memory the tests hand to the program's code is still checked.
  target_compile_options(ampelora_compile_settings INTERFACE
    "$<$<NOT:$<BOOL:$<TARGET_PROPERTY:AMPELORA_TEST_CODE>>>:-fsanitize=address$<COMMA>undefined;-fno-omit-frame-pointer>")
  target_link_options(ampelora_compile_settings INTERFACE -fsanitize=address,undefined)
endif()
