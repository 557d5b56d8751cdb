list(APPEND WIDGET_SOURCES
  ${AREA_DIR}/message_box.cpp
  ${AREA_DIR}/dialogs.cpp
  ${AREA_DIR}/application.cpp
  ${AREA_DIR}/confirm.cpp
  ${AREA_DIR}/amount_filter.cpp
  ${AREA_DIR}/focus_chain.cpp
  ${AREA_DIR}/field_exit.cpp
  ${AREA_DIR}/edit_conventions.cpp
  ${AREA_DIR}/data_grid.cpp
  ${AREA_DIR}/grid_model.cpp
  ${AREA_DIR}/grid_find_dialog.cpp
  ${AREA_DIR}/marquee.cpp
  ${AREA_DIR}/clock_label.cpp
  ${AREA_DIR}/fonts.cpp
)
