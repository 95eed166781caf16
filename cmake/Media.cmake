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

# The default meshes are written by our own generator at build time.
add_executable(pomrel_meshgen ${PROJECT_SOURCE_DIR}/tools/meshgen/MeshGen.cpp)
set_target_properties(pomrel_meshgen PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
set(POMREL_GEOMETRY_DIR ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/media/geometry)
set(POMREL_DEFAULT_MESHES ${POMREL_GEOMETRY_DIR}/defaulta.x ${POMREL_GEOMETRY_DIR}/defaultb.x)
add_custom_command(OUTPUT ${POMREL_DEFAULT_MESHES}
  COMMAND pomrel_meshgen defaults ${POMREL_GEOMETRY_DIR}
  DEPENDS pomrel_meshgen
  COMMENT "Writing the default meshes")
add_custom_target(default_meshes ALL DEPENDS ${POMREL_DEFAULT_MESHES})

# Help (F1) without an address set opens the README beside the program.
configure_file(${PROJECT_SOURCE_DIR}/README.md ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/README.md COPYONLY)

# The workbench's default input images are generated, never committed.
set(POMREL_EFFECT_IMAGES ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/media/image/defaulta.png
  ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/media/image/defaultb.png)
add_custom_command(OUTPUT ${POMREL_EFFECT_IMAGES}
  COMMAND ${PROJECT_SOURCE_DIR}/scripts/make-effect-images.sh ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/media/image
  DEPENDS ${PROJECT_SOURCE_DIR}/scripts/make-effect-images.sh
  COMMENT "Generating the default effect images")
add_custom_target(effect_images ALL DEPENDS ${POMREL_EFFECT_IMAGES})

# The workbench opens its default inputs from beside the program: building
# the player alone (scripts/run.sh) must bring them too.
add_dependencies(pomrel effect_images default_meshes)

# pomrel_test_media(<target> <set>): the media of one set of
# scripts/make-test-media.sh ("tests" or "bench"), made into
# build/test-media by the target; the script's table names the files.
function(pomrel_test_media target set)
  set(_script ${PROJECT_SOURCE_DIR}/scripts/make-test-media.sh)
  set(_media ${CMAKE_BINARY_DIR}/test-media)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_script})
  execute_process(COMMAND ${_script} --list ${set}
    OUTPUT_VARIABLE _outputs OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  string(REPLACE "\n" ";" _outputs "${_outputs}")
  list(TRANSFORM _outputs PREPEND ${_media}/)
  add_custom_command(OUTPUT ${_outputs}
    COMMAND ${_script} ${_media} ${set}
    DEPENDS ${_script}
    COMMENT "Generating the ${set} media")
  add_custom_target(${target} ALL DEPENDS ${_outputs})
endfunction()
