list(APPEND CORE_SOURCES
  ${AREA_DIR}/money.cpp
  ${AREA_DIR}/collation.cpp
  ${AREA_DIR}/text.cpp
  ${AREA_DIR}/dates.cpp
  ${AREA_DIR}/app_paths.cpp
)
