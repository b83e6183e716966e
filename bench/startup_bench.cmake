kemto_add_bench(startup_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/startup_bench.cpp
  DEPS kemto::conversion Qt6::Test)
if(TARGET kemto_catalogue)
  add_dependencies(startup_bench kemto_catalogue)
endif()
