# Shared flags and helpers for every Parasol target.

add_library(parasol_options INTERFACE)
target_compile_options(parasol_options INTERFACE -Wall -Wextra)
target_compile_definitions(parasol_options INTERFACE GLM_FORCE_CTOR_INIT GLM_ENABLE_EXPERIMENTAL)
if(PARASOL_SANITIZE)
  # Without -fno-sanitize-recover UBSan reports a fault but the process still exits 0.
  target_compile_options(parasol_options INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_link_options(parasol_options INTERFACE -fsanitize=address,undefined)
  # The sanitizer builds' programs are large: as position-independent executables each start
  # applies over a million relocations, and a test run starts some seven hundred of them.
  target_link_options(parasol_options INTERFACE -no-pie)
endif()
# lld links the large sanitizer builds' programs in a third of the time GNU ld takes.
find_program(PARASOL_LLD ld.lld)
if(PARASOL_LLD AND NOT EMSCRIPTEN)
  target_link_options(parasol_options INTERFACE -fuse-ld=lld)
endif()
if(PARASOL_WEB)
  # The game reports and tolerates failures with exceptions; Emscripten leaves them off by default.
  target_compile_options(parasol_options INTERFACE -fexceptions)
  target_link_options(parasol_options INTERFACE -fexceptions)
endif()
if(PARASOL_FUZZ)
  # Coverage for libFuzzer in every module; only the fuzz targets link its main. clang 14's
  # function-type check cannot lay out coroutine frames beside the coverage tables.
  target_compile_options(parasol_options INTERFACE -fsanitize=fuzzer-no-link -fno-sanitize=function)
endif()

# The standard and glm headers nearly every file includes: parsed once into a precompiled header
# that the modules reuse (about three quarters of a typical file's lines come from them).
set(PARASOL_PCH_HEADERS <algorithm> <cstdint> <filesystem> <functional> <map> <memory> <optional> <string>
    <string_view> <unordered_map> <utility> <vector> <glm/glm.hpp> <glm/gtc/quaternion.hpp>)

# parasol_shared_pch() — makes the precompiled header the modules reuse (after find_package(glm)).
function(parasol_shared_pch)
  add_library(parasol_pch STATIC ${PROJECT_SOURCE_DIR}/cmake/pch/PchAnchor.cpp)
  target_link_libraries(parasol_pch PUBLIC parasol_options glm::glm)
  target_precompile_headers(parasol_pch PRIVATE ${PARASOL_PCH_HEADERS})
endfunction()

# parasol_use_pch(TARGET) — a library or program of ours compiles with the shared precompiled header.
function(parasol_use_pch target)
  if(TARGET parasol_pch)
    target_precompile_headers(${target} REUSE_FROM parasol_pch)
  endif()
endfunction()

# One compile per batch of a library's files, not per file: each batch parses the headers the
# files share once. A file that cannot share a batch says why with SKIP_UNITY_BUILD_INCLUSION.
set(PARASOL_UNITY_BATCH 8 CACHE STRING "Files per unity batch in the libraries (0 compiles each file alone)")

# parasol_unity(TARGET) — the target's files compile in unity batches of PARASOL_UNITY_BATCH.
function(parasol_unity target)
  if(PARASOL_UNITY_BATCH GREATER 0)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${PARASOL_UNITY_BATCH})
    # In a batch each file is an included one, so GCC takes a test fixture in the file's anonymous
    # namespace for one declared in a header and warns.
    target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  endif()
endfunction()

# parasol_include_root(TARGET) — the library publishes an include root of its own: a folder of the
# build holding one link per header of the folders its sources sit in, each at its path from the
# repository root, so include lines keep their spelling ("engine/core/World.h") while a header of a
# library the including one does not link cannot be found. Debug information, sanitizer reports
# and __FILE__ name the source path (-ffile-prefix-map); a compiler message names the link, whose
# path after "include/TARGET/" is the source's. Call it after the target's sources are listed.
function(parasol_include_root target)
  get_target_property(type ${target} TYPE)
  set(scope PUBLIC)
  if(type STREQUAL "INTERFACE_LIBRARY")
    set(scope INTERFACE)
  endif()
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  set(folders "")
  foreach(source ${sources})
    if(NOT source MATCHES "^\\$<")
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir} NORMALIZE)
      cmake_path(GET source PARENT_PATH folder)
      list(APPEND folders ${folder})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES folders)
  set(root ${PROJECT_BINARY_DIR}/include/${target})
  file(REMOVE_RECURSE ${root})
  foreach(folder ${folders})
    # A header added to the folder configures the build again, so its link appears.
    file(GLOB headers CONFIGURE_DEPENDS ${folder}/*.h)
    foreach(header ${headers})
      file(RELATIVE_PATH path ${PROJECT_SOURCE_DIR} ${header})
      cmake_path(GET path PARENT_PATH path_folder)
      file(MAKE_DIRECTORY ${root}/${path_folder})
      file(CREATE_LINK ${header} ${root}/${path} SYMBOLIC)
    endforeach()
  endforeach()
  target_include_directories(${target} ${scope} ${root})
  target_compile_options(${target} ${scope} -ffile-prefix-map=${root}=${PROJECT_SOURCE_DIR})
endfunction()

# parasol_tree_root(FOLDER) — the targets of the calling directory and those below it reach the
# headers of the repository's top folder FOLDER (tests, bench, tools) as "FOLDER/...", through a
# root that holds nothing else: the product's headers come only from the libraries they link.
function(parasol_tree_root folder)
  set(root ${PROJECT_BINARY_DIR}/include/${folder}-tree)
  if(NOT EXISTS ${root}/${folder})
    file(MAKE_DIRECTORY ${root})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  endif()
  include_directories(${root})
  add_compile_options(-ffile-prefix-map=${root}=${PROJECT_SOURCE_DIR})
endfunction()

# parasol_module(NAME SOURCES... [DEPS targets...]) — one static library per engine/game module,
# its headers reached through its own include root ("engine/core/World.h").
function(parasol_module name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  parasol_include_root(${name})
  target_link_libraries(${name} PUBLIC parasol_options ${ARG_DEPS})
  parasol_use_pch(${name})
  parasol_unity(${name})
endfunction()

# parasol_test(NAME SOURCES... [DEPS targets...] [PROPERTIES ctest properties...]) — one GoogleTest
# executable, its cases registered with ctest one by one.
function(parasol_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PROPERTIES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE parasol_test_support ${ARG_DEPS} GTest::gtest_main GTest::gmock)
  # GoogleTest's headers cost seconds per file; every test file includes them.
  if(TARGET parasol_test_pch)
    target_precompile_headers(${name} REUSE_FROM parasol_test_pch)
  endif()
  parasol_unity(${name})
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "PARASOL_CONTENT=${PROJECT_SOURCE_DIR}/content" ${ARG_PROPERTIES})
endfunction()

# parasol_benchmark(NAME SOURCES... [DEPS targets...]) — a Google Benchmark executable.
function(parasol_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark)
  parasol_use_pch(${name})
endfunction()
