list(APPEND CORE_SOURCES
  ${AREA_DIR}/ini_file.cpp
  ${AREA_DIR}/settings.cpp
  ${AREA_DIR}/password_hash.cpp
  ${AREA_DIR}/operator_session.cpp
)
list(APPEND WIDGET_SOURCES
  ${AREA_DIR}/loginform.cpp
  ${AREA_DIR}/permissions.cpp
)
