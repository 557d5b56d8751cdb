list(APPEND CORE_SOURCES
  ${AREA_DIR}/text_writers.cpp
  ${AREA_DIR}/xls_writer.cpp
  ${AREA_DIR}/compound_file.cpp
)
list(APPEND WIDGET_SOURCES
  ${AREA_DIR}/export_grid.cpp
  ${AREA_DIR}/record_pieces.cpp
  ${AREA_DIR}/record_list.cpp
  ${AREA_DIR}/tchongzhijilu.cpp
  ${AREA_DIR}/tliushuijilu.cpp
  ${AREA_DIR}/collection_print.cpp
  ${AREA_DIR}/tbaobiao.cpp
)
