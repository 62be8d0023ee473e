# A thin front to the presets of CMakePresets.json.
.PHONY: demo dll test format clean
.NOTPARALLEL:

# $(call build,PRESET,TESTS ON or OFF,TARGET)
build = cmake --preset $(1) -DZORUTIL_TESTS=$(2) --log-level=WARNING >/dev/null && \
	cmake --build --preset $(1) --target $(3)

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
	@if scripts/wine/run --native32; then bits=32; else bits=64; fi; \
	$(call build,win$$bits,OFF,zorconv unattended) && scripts/demo $$bits "$$DEMO_IN" "$$DEMO_OUT" "$$DEMO_SWITCHES"

test:
	@scripts/setup test
	@scripts/format --check
	@$(call build,sanitize,ON,all)
	@$(call build,win64,ON,all)
	@$(call build,win32,ON,all)
	@scripts/wine/session scripts/run_tests.py sanitize win64 win32

format:
	@scripts/format

clean:
	rm -rf build out
