list(APPEND CORE_SOURCES
  ${AREA_DIR}/card_operations.cpp
)
