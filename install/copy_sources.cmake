# The copy step: expansion of compressed files, copying, free space.
list(APPEND INSTALL_COPY_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/szdd_expander.cpp
  ${CMAKE_CURRENT_LIST_DIR}/copy_step.cpp
  ${CMAKE_CURRENT_LIST_DIR}/free_space.cpp
)
