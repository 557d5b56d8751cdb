list(APPEND CORE_SOURCES
  ${AREA_DIR}/single_instance.cpp
)
list(APPEND WIDGET_SOURCES
  ${AREA_DIR}/startup.cpp
  ${AREA_DIR}/long_lived_windows.cpp
)
