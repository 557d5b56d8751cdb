list(APPEND CORE_SOURCES
  ${AREA_DIR}/batch_issue.cpp
)
list(APPEND WIDGET_SOURCES
  ${AREA_DIR}/txinkafafang.cpp
  ${AREA_DIR}/card_list.cpp
  ${AREA_DIR}/tpiliangfaka.cpp
)
