# For a host project under tests/: a library built with the sanitizers needs a host
# built with them too (SANITIZE, from the project's build).
option(SANITIZE "Match a sanitized library" OFF)
if(SANITIZE)
  add_compile_options(-fsanitize=address,undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
