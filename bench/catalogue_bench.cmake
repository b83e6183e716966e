kemto_add_bench(catalogue_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/catalogue_bench.cpp
  DEPS kemto::catalogue_builder kemto::layouts)
target_compile_definitions(catalogue_bench PRIVATE
  KEMTO_CATALOGUE_SOURCE_DIR="${PROJECT_SOURCE_DIR}/data/catalogue")
