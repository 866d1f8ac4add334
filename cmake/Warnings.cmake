# Warnings for the project's own code. Qt's and Google Benchmark's headers
# come in as system headers and stay quiet. The sanitizer build that
# scripts/test makes turns them into errors, so a new warning fails the
# tests without breaking a user's build on a newer compiler.
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  add_compile_options(-Wall -Wextra -Wpedantic)
  if(LENSSIM_SANITIZE)
    add_compile_options(-Werror)
  endif()
endif()
