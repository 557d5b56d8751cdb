list(APPEND CORE_SOURCES
  ${AREA_DIR}/connection.cpp
  ${AREA_DIR}/query.cpp
  ${AREA_DIR}/row_store.cpp
  ${AREA_DIR}/data_module.cpp
  ${AREA_DIR}/operator_table.cpp
  ${AREA_DIR}/sms_settings_table.cpp
  ${AREA_DIR}/card_table.cpp
  ${AREA_DIR}/ledger_table.cpp
  ${AREA_DIR}/ledger_lists.cpp
  ${AREA_DIR}/collection_report.cpp
  ${AREA_DIR}/money_column.cpp
  ${AREA_DIR}/shipped_state.cpp
  ${AREA_DIR}/schema_check.cpp
)
