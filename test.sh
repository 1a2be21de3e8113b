#!/usr/bin/env bash
# Installs what is missing, builds everything twice (plain, and with
# AddressSanitizer + UndefinedBehaviorSanitizer) and runs every test of both
# builds with ctest under a virtual X server. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")"
. scripts/common.sh

zv_ensure_packages

jobs=$(zv_jobs)
# Without -noreset Xvfb resets whenever its last client leaves, and a client still
# connecting at that moment is dropped: among many short-lived test processes a
# test then fails at random to open its display.
xvfb=(xvfb-run -a -s "-screen 0 1024x768x24 -noreset")
ctest_args=(--output-on-failure -j "$jobs" --timeout 600)
status=0

zv_build build
zv_build build-asan -DZV_SANITIZE=ON

zv_log "tests: build/"
(cd build && "${xvfb[@]}" ctest "${ctest_args[@]}") || status=1

zv_log "tests: build-asan/ (AddressSanitizer, UndefinedBehaviorSanitizer)"
supp="$PWD/tests/sanitizer/lsan.supp"
# Mesa unloads its GL driver at exit, before the leak check runs; the driver's own
# allocations would then be reported from an unknown module that no suppression
# can name. Preloaded, the driver stays mapped and its leaks are attributed to it.
preload=()
driver=$(zv_gl_driver)
if [ -n "$driver" ]; then
  preload=(env "LD_PRELOAD=$driver")
fi
(
  cd build-asan
  export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:halt_on_error=1:strict_init_order=1:detect_stack_use_after_return=0:verify_asan_link_order=0"
  export LSAN_OPTIONS="suppressions=$supp:print_suppressions=0"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
  "${xvfb[@]}" "${preload[@]}" ctest "${ctest_args[@]}"
) || status=1

if [ "$status" -ne 0 ]; then
  zv_log "FAILED"
else
  zv_log "all tests passed in both builds"
fi
exit "$status"
