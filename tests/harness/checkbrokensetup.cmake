# Runs the probe suite through CTest twice: with its set-up intact the run must pass, with the
# set-up broken it must fail and say why. Called as
#   cmake -DCTEST=<ctest> -DPROBE_DIR=<build dir of the probe> -P checkbrokensetup.cmake
foreach(var CTEST PROBE_DIR)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "${var} is not set")
    endif()
endforeach()

unset(ENV{QARNA_BREAK_SETUP})
execute_process(COMMAND ${CTEST} --test-dir ${PROBE_DIR} --no-tests=error --output-on-failure
    RESULT_VARIABLE intact OUTPUT_VARIABLE intactOut ERROR_VARIABLE intactOut)
if(NOT intact EQUAL 0)
    message(FATAL_ERROR "The probe suite fails with its set-up intact:\n${intactOut}")
endif()

set(ENV{QARNA_BREAK_SETUP} 1)
execute_process(COMMAND ${CTEST} --test-dir ${PROBE_DIR} --no-tests=error --output-on-failure
    RESULT_VARIABLE broken OUTPUT_VARIABLE brokenOut ERROR_VARIABLE brokenOut)
if(broken EQUAL 0)
    message(FATAL_ERROR "A suite whose set-up failed passed the run:\n${brokenOut}")
endif()
if(NOT brokenOut MATCHES "set-up broken on purpose")
    message(FATAL_ERROR "The run failed, but not for the broken set-up:\n${brokenOut}")
endif()
message(STATUS "A broken set-up fails the run.")
