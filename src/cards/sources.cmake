list(APPEND WIDGET_SOURCES
  ${AREA_DIR}/txinkafafang.cpp
  ${AREA_DIR}/card_list.cpp
)
