# The sample medium is generated, never committed.
set(POMREL_SAMPLE ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/Olmo.mpg)
add_custom_command(OUTPUT ${POMREL_SAMPLE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}
  COMMAND ${PROJECT_SOURCE_DIR}/scripts/make-sample-media.sh ${POMREL_SAMPLE}
  DEPENDS ${PROJECT_SOURCE_DIR}/scripts/make-sample-media.sh
  COMMENT "Generating the sample Olmo.mpg")
add_custom_target(sample_media ALL DEPENDS ${POMREL_SAMPLE})

# Effect media (default inputs) are copied beside the program.
if(EXISTS ${PROJECT_SOURCE_DIR}/media)
  add_custom_target(effect_media ALL
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${PROJECT_SOURCE_DIR}/media ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/media)
endif()

# Help (F1) without an address set opens the README beside the program.
configure_file(${PROJECT_SOURCE_DIR}/README.md ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/README.md COPYONLY)
