# The commands a newcomer needs; the scripts do the work.
.PHONY: run test build bench sanitize fuzz
run:
	@scripts/run
test:
	@scripts/test
build:
	@scripts/build
bench:
	@scripts/build bench_grid bench_receive bench_screen bench_save bench_report bench_layout && { build/bench/bench_grid; g=$$?; build/bench/bench_receive; r=$$?; build/bench/bench_screen; s=$$?; env $$([ -d /dev/shm ] && echo TMPDIR=/dev/shm) build/bench/bench_save; v=$$?; build/bench/bench_report; p=$$?; build/bench/bench_layout; l=$$?; [ $$l -eq 0 ] && [ $$g -eq 0 ] && [ $$r -eq 0 ] && [ $$s -eq 0 ] && [ $$v -eq 0 ] && [ $$p -eq 0 ]; }
# The tests again under AddressSanitizer and UndefinedBehaviorSanitizer, then every fuzz target.
sanitize:
	@scripts/sanitize
# Every fuzz target for FUZZ_SECONDS each (default 600), keeping its corpus in build-fuzz/corpus/.
fuzz:
	@scripts/fuzz --long $(FUZZ_SECONDS)
