list(APPEND CORE_SOURCES
  ${AREA_DIR}/gateway_client.cpp
  ${AREA_DIR}/service_description.cpp
  ${AREA_DIR}/soap_envelope.cpp
  ${AREA_DIR}/sms_text.cpp
  ${AREA_DIR}/number_blocks.cpp
)
list(APPEND WIDGET_SOURCES
  ${AREA_DIR}/tduanxin.cpp
  ${AREA_DIR}/send_message.cpp
  ${AREA_DIR}/tduanxinneirong.cpp
  ${AREA_DIR}/ttixingbiaozhun.cpp
  ${AREA_DIR}/tduanxinhuiyuan.cpp
  ${AREA_DIR}/card_file_messages.cpp
)
