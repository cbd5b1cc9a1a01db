# The script model, its text operations, and the receivers of the program
# group and registration steps.
list(APPEND INSTALL_MODEL_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/install_app.cpp
  ${CMAKE_CURRENT_LIST_DIR}/program_manager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/desktop_entry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/desktop_menu.cpp
  ${CMAKE_CURRENT_LIST_DIR}/registration_database.cpp
)
