list(APPEND WIDGET_SOURCES
  ${AREA_DIR}/receipt.cpp
  ${AREA_DIR}/receipt_layout.cpp
  ${AREA_DIR}/receipt_output.cpp
  ${AREA_DIR}/tdayinshezhi.cpp
)
