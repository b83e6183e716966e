kemto_add_bench(tabular_window_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tabular_window_bench.cpp
  DEPS kemto::tabular Qt6::Test)
target_compile_definitions(tabular_window_bench PRIVATE KEMTO_PROGRAM_DIR="${KEMTO_PROGRAM_DIR}")
if(TARGET kemto_catalogue)
  add_dependencies(tabular_window_bench kemto_catalogue)
endif()
