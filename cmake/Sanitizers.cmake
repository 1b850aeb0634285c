# ZR_SANITIZE: AddressSanitizer and UndefinedBehaviorSanitizer for every target
# (scripts/sanitize builds with it into its own folder). ZR_SANITIZE_THREAD: ThreadSanitizer.
# ZR_FUZZ: clang's libFuzzer instrumentation for the targets under fuzz/ (scripts/fuzz).
option(ZR_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(ZR_SANITIZE_THREAD "Build with ThreadSanitizer (for the threading tests)" OFF)
option(ZR_FUZZ "Build the fuzz targets under fuzz/ (needs clang)" OFF)

if(ZR_SANITIZE AND ZR_SANITIZE_THREAD)
  message(FATAL_ERROR "ZR_SANITIZE and ZR_SANITIZE_THREAD cannot be combined")
endif()

if(ZR_SANITIZE OR ZR_FUZZ)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer -g)
  add_link_options(-fsanitize=address,undefined)
  # GCC's flow analysis sees the sanitizers' extra branches and reports values as maybe
  # uninitialised where they are not; the ordinary build keeps the warning as an error.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-Wno-maybe-uninitialized)
  endif()
endif()

if(ZR_SANITIZE_THREAD)
  add_compile_options(-fsanitize=thread -g)
  add_link_options(-fsanitize=thread)
endif()

if(ZR_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "ZR_FUZZ needs clang (CC=clang CXX=clang++)")
  endif()
  # Coverage for the code under test; the fuzz programs themselves link the fuzzer main.
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
