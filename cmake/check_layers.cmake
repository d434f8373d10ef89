# Fails when a layer includes a header of a layer above it. Layers depend downward
# only: app -> game -> sdk -> engine; each layer's tests keep to the same rule.
# Inside the engine, physics knows nothing of drawing (its debug view is in debug/).
# Usage: cmake -DROOT=<tree> -P check_layers.cmake
if(NOT ROOT)
  message(FATAL_ERROR "check_layers: pass -DROOT=<source tree>")
endif()

# folder -> the top-level folders its includes must not name
set(rules
  "engine|app game sdk"
  "sdk|app game"
  "game|app"
  "tests/engine|app game sdk"
  "tests/sdk|app game"
  "engine/physics|engine/render engine/ui engine/debug engine/window")

set(violations "")
foreach(rule ${rules})
  string(REPLACE "|" ";" parts "${rule}")
  list(GET parts 0 folder)
  list(GET parts 1 forbidden)
  string(REPLACE " " "|" alternatives "${forbidden}")
  file(GLOB_RECURSE sources "${ROOT}/${folder}/*.h" "${ROOT}/${folder}/*.hpp" "${ROOT}/${folder}/*.cpp"
       "${ROOT}/${folder}/*.inl")
  foreach(source ${sources})
    file(STRINGS "${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](${alternatives})/")
    foreach(line ${lines})
      file(RELATIVE_PATH shown "${ROOT}" "${source}")
      string(STRIP "${line}" line)
      list(APPEND violations "${shown}: ${line} (${folder} must not include ${forbidden})")
    endforeach()
  endforeach()
endforeach()

if(violations)
  list(JOIN violations "\n  " text)
  message(FATAL_ERROR "includes that point up the layers:\n  ${text}")
endif()
message(STATUS "layers: every include points downward")
