# Warnings are errors in the project's own code. Third-party headers come in through
# imported targets, whose include folders are system includes, so they never trip it;
# add any other outside include folder with target_include_directories(... SYSTEM ...).
add_compile_options(-Wall -Wextra -Wno-unused-parameter -Werror)

# zr_warnings_as_errors(<target>...): kept for the targets that name it; every target of
# the project already builds with -Werror.
function(zr_warnings_as_errors)
endfunction()
