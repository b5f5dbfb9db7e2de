# The browser build (Emscripten's toolchain): the libraries come from the prefix that
# scripts/web-deps builds, never from the machine's native /usr.
set(PARASOL_WEB ON)
set(PARASOL_WEB_PREFIX "" CACHE PATH "The WebAssembly libraries' prefix (scripts/web-deps prints it)")
if(NOT IS_DIRECTORY "${PARASOL_WEB_PREFIX}/lib")
  message(FATAL_ERROR "PARASOL_WEB_PREFIX \"${PARASOL_WEB_PREFIX}\" holds no libraries: scripts/build-web builds them with scripts/web-deps")
endif()
# The three Bullet libraries the game links (the prefix has no others, so the physics module does not
# look for Bullet's soft bodies here).
set(BULLET_INCLUDE_DIRS "${PARASOL_WEB_PREFIX}/include/bullet")
set(BULLET_LIBRARIES "")
foreach(library BulletDynamics BulletCollision LinearMath)
  list(APPEND BULLET_LIBRARIES "${PARASOL_WEB_PREFIX}/lib/lib${library}.a")
endforeach()
set(glm_DIR "${PARASOL_WEB_PREFIX}/lib/cmake/glm" CACHE PATH "" FORCE)
set(nlohmann_json_DIR "${PARASOL_WEB_PREFIX}/lib/cmake/nlohmann_json" CACHE PATH "" FORCE)
set(SQLite3_INCLUDE_DIR "${PARASOL_WEB_PREFIX}/include" CACHE PATH "" FORCE)
set(SQLite3_LIBRARY "${PARASOL_WEB_PREFIX}/lib/libsqlite3.a" CACHE FILEPATH "" FORCE)
set(ENV{PKG_CONFIG_LIBDIR} "${PARASOL_WEB_PREFIX}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
link_directories("${PARASOL_WEB_PREFIX}/lib")
set(PARASOL_TESTS OFF CACHE BOOL "" FORCE)
set(PARASOL_BENCHMARKS OFF CACHE BOOL "" FORCE)
set(PARASOL_SANITIZE OFF CACHE BOOL "" FORCE)
set(PARASOL_WINDOW OFF CACHE BOOL "" FORCE)
# Emscripten's OpenAL plays through the page's Web Audio (library_openal.js, no download).
add_library(OpenAL::OpenAL INTERFACE IMPORTED)
set_target_properties(OpenAL::OpenAL PROPERTIES INTERFACE_LINK_LIBRARIES "-lopenal")
