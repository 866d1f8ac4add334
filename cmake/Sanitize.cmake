# A build of the program and the tests under AddressSanitizer (with its leak
# checker) and UndefinedBehaviorSanitizer; scripts/test runs the widget tests
# and the exerciser on it. Every sanitizer finding is fatal.
option(LENSSIM_SANITIZE "Build with -fsanitize=address,undefined" OFF)

if(LENSSIM_SANITIZE)
  set(lenssim_sanitize_flags -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_compile_options(${lenssim_sanitize_flags})
  add_link_options(${lenssim_sanitize_flags})
endif()
