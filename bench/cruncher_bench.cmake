kemto_add_bench(cruncher_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/cruncher_bench.cpp
  DEPS kemto::conversion_engine)
