list(APPEND WIDGET_SOURCES
  ${AREA_DIR}/tmain.cpp
)
