kemto_add_bench(calculator_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/calculator_bench.cpp
  DEPS kemto::expression)
target_compile_definitions(calculator_bench PRIVATE KEMTO_PROGRAM_DIR="${KEMTO_PROGRAM_DIR}")
if(TARGET kemto_coverage)
  add_dependencies(calculator_bench kemto_coverage)
endif()
