# Warnings for our own targets. Third-party headers come in as SYSTEM
# includes through their imported targets, so they stay quiet.
function(quarel_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
endfunction()
