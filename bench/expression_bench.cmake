kemto_add_bench(expression_bench SOURCES expression_bench.cpp DEPS kemto::expression_engine)
