kemto_add_bench(xbase_bench SOURCES xbase_bench.cpp DEPS kemto::xbase kemto::layouts)
