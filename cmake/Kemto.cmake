# Small helpers so each folder's CMakeLists stays a few lines long.

if(KEMTO_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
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
    add_library(kemto_${name} STATIC ${ARG_SOURCES})
    target_include_directories(kemto_${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(kemto_${name} PUBLIC ${ARG_PUBLIC_DEPS} PRIVATE ${ARG_DEPS})
    kemto_warnings(kemto_${name})
  else()
    add_library(kemto_${name} INTERFACE)
    target_include_directories(kemto_${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(kemto_${name} INTERFACE ${ARG_PUBLIC_DEPS} ${ARG_DEPS})
  endif()
  add_library(kemto::${name} ALIAS kemto_${name})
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
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark)
endfunction()
