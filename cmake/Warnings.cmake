# Warnings are errors in the project's own code. Third-party headers come in through
# imported targets, whose include folders are system includes, so they never trip it;
# add any other outside include folder with target_include_directories(... SYSTEM ...).
add_compile_options(-Wall -Wextra -Wno-unused-parameter -Werror)
