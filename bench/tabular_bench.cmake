kemto_add_bench(tabular_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tabular_bench.cpp
  DEPS kemto::tabular_engine kemto::layouts)
