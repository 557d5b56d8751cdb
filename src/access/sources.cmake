list(APPEND CORE_SOURCES
  ${AREA_DIR}/ini_file.cpp
  ${AREA_DIR}/settings.cpp
  ${AREA_DIR}/password_hash.cpp
  ${AREA_DIR}/operator_session.cpp
  ${AREA_DIR}/operator_accounts.cpp
)
list(APPEND WIDGET_SOURCES
  ${AREA_DIR}/loginform.cpp
  ${AREA_DIR}/permissions.cpp
  ${AREA_DIR}/permission_boxes.cpp
  ${AREA_DIR}/operator_form.cpp
  ${AREA_DIR}/tcaozuorenyuan.cpp
  ${AREA_DIR}/txinzengcaozuorenyuan.cpp
  ${AREA_DIR}/txiugaicaozuoyuan.cpp
  ${AREA_DIR}/tguaqi.cpp
  ${AREA_DIR}/txiugaimima.cpp
)
