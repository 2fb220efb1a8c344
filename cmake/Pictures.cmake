# Compiles pictures into target, each under ":/" by its path below resources/ (":/about/logo.svg").
# For a static library Qt links them as an object library, so every program and test using the
# target has them. name: the resource's name, unique in the project; the files: paths below
# resources/, or absolute ones inside it.
function(ampelora_add_pictures target name)
  set(files)
  foreach(file IN LISTS ARGN)
    cmake_path(ABSOLUTE_PATH file BASE_DIRECTORY ${PROJECT_SOURCE_DIR}/resources)
    list(APPEND files ${file})
  endforeach()
  qt_add_resources(${target} ${name}
    PREFIX "/"
    BASE ${PROJECT_SOURCE_DIR}/resources
    FILES ${files})
endfunction()
