# The commands a newcomer needs; the scripts do the work.
.PHONY: run test build bench sanitize fuzz
run:
	@scripts/run
test:
	@scripts/test
build:
	@scripts/build
bench:
	@scripts/bench
# The tests again under AddressSanitizer and UndefinedBehaviorSanitizer, then every fuzz target.
sanitize:
	@scripts/sanitize
# Every fuzz target for FUZZ_SECONDS each (default 600), keeping its corpus in build-fuzz/corpus/.
fuzz:
	@scripts/fuzz --long $(FUZZ_SECONDS)
