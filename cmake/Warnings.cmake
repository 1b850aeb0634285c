add_compile_options(-Wall -Wextra -Wno-unused-parameter)

# zr_warnings_as_errors(<target>...): warnings are errors in the project's own code.
# Third-party headers come in as system includes, so they never trip it.
function(zr_warnings_as_errors)
  foreach(_t ${ARGN})
    target_compile_options(${_t} PRIVATE -Werror)
  endforeach()
endfunction()
