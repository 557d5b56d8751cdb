list(APPEND CORE_SOURCES
  ${AREA_DIR}/card_operations.cpp
)
list(APPEND WIDGET_SOURCES
  ${AREA_DIR}/tmima.cpp
  ${AREA_DIR}/thuiyuancanshu.cpp
  ${AREA_DIR}/receipt.cpp
  ${AREA_DIR}/receipt_layout.cpp
  ${AREA_DIR}/receipt_output.cpp
  ${AREA_DIR}/tdayinshezhi.cpp
  ${AREA_DIR}/card_search_panel.cpp
  ${AREA_DIR}/txiaofei.cpp
  ${AREA_DIR}/txinzengka.cpp
  ${AREA_DIR}/tchongzhi.cpp
  ${AREA_DIR}/card_message.cpp
)
