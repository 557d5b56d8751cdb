list(APPEND CORE_SOURCES
  ${AREA_DIR}/card_operations.cpp
)
list(APPEND WIDGET_SOURCES
  ${AREA_DIR}/tmima.cpp
  ${AREA_DIR}/thuiyuancanshu.cpp
)
