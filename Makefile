# A thin front to the presets of CMakePresets.json.
.PHONY: dll test format clean
.NOTPARALLEL:

# $(call build,PRESET,TESTS ON or OFF,TARGET)
build = cmake --preset $(1) -DZORUTIL_TESTS=$(2) --log-level=WARNING >/dev/null && \
	cmake --build --preset $(1) --target $(3)

dll:
	@scripts/setup build
	@$(call build,win32,OFF,zorutil)
	@$(call build,win64,OFF,zorutil)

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
