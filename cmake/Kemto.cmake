# Small helpers so each folder's CMakeLists stays a few lines long.

if(KEMTO_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# Debug sections are written compressed: each of the seventy-odd test
# programs carries the debug information of every layer it links, and the
# three test builds would otherwise need some 5 GB of disk.
include(CheckLinkerFlag)
check_linker_flag(CXX "-gz" KEMTO_COMPRESSED_DEBUG)
if(KEMTO_COMPRESSED_DEBUG)
  add_compile_options(-gz)
  add_link_options(-gz)
endif()

# The sanitizer build links the layers as shared libraries, so the
# instrumented code and its checks' data are on disk once, not once in every
# test program.
if(KEMTO_SANITIZE)
  set(KEMTO_LIBRARY_KIND SHARED)
else()
  set(KEMTO_LIBRARY_KIND STATIC)
endif()

function(kemto_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
endfunction()

# kemto_add_library(<name> SOURCES ... [DEPS ...] [PUBLIC_DEPS ...])
# Makes the target kemto_<name> with the alias kemto::<name>; the include root
# is the top of the tree, so headers are included as "platform/xbase/apollo.h".
function(kemto_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PUBLIC_DEPS" ${ARGN})
  if(ARG_SOURCES)
    add_library(kemto_${name} ${KEMTO_LIBRARY_KIND} ${ARG_SOURCES})
    target_include_directories(kemto_${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(kemto_${name} PUBLIC ${ARG_PUBLIC_DEPS} PRIVATE ${ARG_DEPS})
    kemto_warnings(kemto_${name})
  else()
    add_library(kemto_${name} INTERFACE)
    target_include_directories(kemto_${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(kemto_${name} INTERFACE ${ARG_PUBLIC_DEPS} ${ARG_DEPS})
  endif()
  add_library(kemto::${name} ALIAS kemto_${name})
  kemto_layer(kemto_${name})
endfunction()

# kemto_layer(<target>): the target is one layer of the tree, built from the
# folder of the calling CMakeLists; the layering check reads what it links.
function(kemto_layer target)
  set_property(GLOBAL APPEND PROPERTY KEMTO_LAYERS ${target})
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set_property(TARGET ${target} PROPERTY KEMTO_FOLDER ${folder})
endfunction()

# kemto_write_layer_map(<file>): one line per layer, "folder;target;deps",
# with the libraries each target links directly.
function(kemto_write_layer_map file)
  get_property(layers GLOBAL PROPERTY KEMTO_LAYERS)
  set(lines "")
  foreach(target IN LISTS layers)
    get_target_property(folder ${target} KEMTO_FOLDER)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(deps ${target} INTERFACE_LINK_LIBRARIES)
    else()
      get_target_property(deps ${target} LINK_LIBRARIES)
    endif()
    if(NOT deps)
      set(deps "")
    endif()
    list(JOIN deps "," deps)
    string(APPEND lines "${folder};${target};${deps}\n")
  endforeach()
  file(WRITE ${file} "${lines}")
endfunction()

# kemto_add_test(<name> SOURCES ... [DEPS ...] [QT])
# One GoogleTest program; every test in it becomes a CTest test. QT gives it a
# main() that makes a QApplication on the offscreen platform.
function(kemto_add_test name)
  cmake_parse_arguments(ARG "QT" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  kemto_warnings(${name})
  target_compile_definitions(${name} PRIVATE
    KEMTO_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    KEMTO_PROGRAM_DIR="${KEMTO_PROGRAM_DIR}")
  if(ARG_QT)
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} kemto_test_qtmain GTest::gtest GTest::gmock Qt6::Test)
  else()
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest_main GTest::gmock)
  endif()
  gtest_discover_tests(${name}
    TEST_PREFIX "${name}."
    DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# kemto_add_bench(<name> SOURCES ... DEPS ...)
function(kemto_add_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  kemto_warnings(${name})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark)
endfunction()
