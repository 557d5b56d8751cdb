list(APPEND CORE_SOURCES
  ${AREA_DIR}/database_maintenance.cpp
)
list(APPEND WIDGET_SOURCES
  ${AREA_DIR}/tmain.cpp
  ${AREA_DIR}/tmain_commands.cpp
  ${AREA_DIR}/tmain_backup.cpp
  ${AREA_DIR}/tguanyu.cpp
  ${AREA_DIR}/tbeifentishi.cpp
)
