list(APPEND WIDGET_SOURCES
  ${AREA_DIR}/txinkafafang.cpp
)
