list(APPEND CORE_SOURCES
  ${AREA_DIR}/worksheet.cpp
  ${AREA_DIR}/card_sheets.cpp
)
list(APPEND WIDGET_SOURCES
  ${AREA_DIR}/tdaoru.cpp
  ${AREA_DIR}/tgongzuobiao.cpp
)
