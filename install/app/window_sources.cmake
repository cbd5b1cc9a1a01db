# The installer's windows: the background window, the percentage bar and the
# copying dialog. Listed here so that the program and the window tests build
# the same files.
set(INSTALL_WINDOW_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/background_wnd.cpp
  ${CMAKE_CURRENT_LIST_DIR}/progress_bar.cpp
  ${CMAKE_CURRENT_LIST_DIR}/copy_dialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dialog_colours.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fit_to_texts.cpp
)
