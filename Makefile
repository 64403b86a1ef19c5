# The two commands a newcomer needs; the scripts do the work.
.PHONY: run test build bench
run:
	@scripts/run
test:
	@scripts/test
build:
	@scripts/build
bench:
	@scripts/build bench_grid && build/bench/bench_grid
