# A thin front to the presets of CMakePresets.json.
.PHONY: dll demo test bench fuzz tidy format clean
.NOTPARALLEL:

# $(call build,PRESET,TESTS ON or OFF,TARGET)
build = cmake --preset $(1) --no-warn-unused-cli -DZORUTIL_TESTS=$(2) --log-level=WARNING >/dev/null && \
	cmake --build --preset $(1) --target $(3)
native_bits = if scripts/wine/run --native32; then bits=32; else bits=64; fi

dll:
	@scripts/setup build
	@$(call build,win32,OFF,zorutil)
	@$(call build,win64,OFF,zorutil)

# make demo [IN=FILE] [OUT=FILE] [SWITCHES='...']; as variables of the environment they need no further quoting.
IN = samples/landscape.vsk
OUT = out/landscape.gif
SWITCHES =
demo: export DEMO_IN := $(value IN)
demo: export DEMO_OUT := $(value OUT)
demo: export DEMO_SWITCHES := $(value SWITCHES)
demo:
	@scripts/setup run
	@$(native_bits); \
	$(call build,win$$bits,OFF,zorconv unattended) && scripts/demo $$bits "$$DEMO_IN" "$$DEMO_OUT" "$$DEMO_SWITCHES"

test:
	@scripts/setup test
	@scripts/format --check
	@$(call build,sanitize,ON,all)
	@$(call build,win64,ON,all)
	@$(call build,win32,ON,all)
	@scripts/wine/session scripts/run_tests.py sanitize win64 win32

# The 32-bit DLL where the kernel runs it, since times in the emulator would mean nothing.
bench:
	@scripts/setup run
	@$(native_bits); $(call build,win$$bits,OFF,bench) && cd build/win$$bits/bench && \
	../../../scripts/wine/session --only $$bits ../../../scripts/wine/run ../bin/bench.exe ../../../tests/data/clips

# make fuzz [FUZZ_SECONDS=N]: how long each target runs
FUZZ_SECONDS = 900
fuzz:
	@scripts/setup test
	@$(call build,sanitize,ON,fuzz/all)
	@scripts/fuzz --seconds $(FUZZ_SECONDS)

tidy:
	@scripts/setup test
	@cmake --preset win64 --no-warn-unused-cli --log-level=WARNING >/dev/null
	@scripts/tidy

format:
	@scripts/format

clean:
	rm -rf build out
