# Each layer's headers are reached through an include root of their own in the build tree: a
# folder that holds one link, named after the layer's folder, to that folder. A target sees the
# headers of exactly the layers it links, written with their folder ("numeric/CubicSpline.h"),
# so an include of a layer it does not link (functions/ including plugin/) fails to build.
#
# tessaryn_header_root(target scope folder): folder's headers become "<folder name>/..." for the
# target (scope PRIVATE) or for it and every target that links it (PUBLIC, INTERFACE).
function(tessaryn_header_root target scope folder)
  get_filename_component(folder ${folder} ABSOLUTE)
  get_filename_component(name ${folder} NAME)
  set(root ${CMAKE_BINARY_DIR}/include/${target})
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${folder} ${root}/${name} SYMBOLIC)
  target_include_directories(${target} ${scope} ${root})
endfunction()
