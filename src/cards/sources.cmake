list(APPEND CORE_SOURCES
  ${AREA_DIR}/batch_issue.cpp
)
list(APPEND WIDGET_SOURCES
  ${AREA_DIR}/txinkafafang.cpp
  ${AREA_DIR}/card_list.cpp
  ${AREA_DIR}/tpiliangfaka.cpp
  ${AREA_DIR}/tkaxiugai.cpp
  ${AREA_DIR}/tpiliangshanchu.cpp
  ${AREA_DIR}/card_password_form.cpp
  ${AREA_DIR}/tkamimaxiugai.cpp
  ${AREA_DIR}/tzhaohuimima.cpp
)
