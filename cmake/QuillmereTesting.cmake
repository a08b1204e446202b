# quillmere_add_test(<name> SOURCES <files...> LIBRARIES <targets...> [ENVIRONMENT <VAR=value...>])
# Builds one Qt Test executable and registers it with CTest. Tests never need a real display.
# QUILLMERE_TEST_LAUNCHER, when set, runs each test program (the sanitized build judges leaks so).
# QUILLMERE_TEST_SLOWNESS is how many times slower than a plain build the tests run (a sanitized
# build on a busy machine: several times). Every bound grows with it: the time each test program
# (QUILLMERE_TEST_TIMEOUT) and each test function may take, and the waits of the tests
# themselves (TestBounds.h).
set(QUILLMERE_TEST_SLOWNESS 1 CACHE STRING "How many times slower than a plain build the tests run")
# A program of about a minute takes four on a machine whose other work leaves the tests little of
# the processors (run niced beside as many busy loops as there are cores): its limit is more than
# twice that, there only to end a program that hangs.
math(EXPR QUILLMERE_TEST_TIMEOUT "600 * ${QUILLMERE_TEST_SLOWNESS}")
math(EXPR quillmere_test_function_timeout "300000 * ${QUILLMERE_TEST_SLOWNESS}")
# What every test program runs in. A crash ends the program with its report at once: Qt Test's
# stack dump forks a debugger from the signal handler, which deadlocks on a heap lock the crash
# left held and waits out the whole time-out.
set(QUILLMERE_TEST_ENVIRONMENT
    QT_QPA_PLATFORM=offscreen QT_QUICK_CONTROLS_STYLE=Fusion QT_LOGGING_RULES=com.quillmere.*.debug=false
    QTEST_DISABLE_STACK_DUMP=1 QUILLMERE_TEST_SLOWNESS=${QUILLMERE_TEST_SLOWNESS}
    QTEST_FUNCTION_TIMEOUT=${quillmere_test_function_timeout})
function(quillmere_add_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBRARIES;ENVIRONMENT" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE Qt6::Test ${ARG_LIBRARIES})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
    add_test(NAME ${name} COMMAND ${QUILLMERE_TEST_LAUNCHER} $<TARGET_FILE:${name}>)
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "${QUILLMERE_TEST_ENVIRONMENT};${ARG_ENVIRONMENT}"
        TIMEOUT ${QUILLMERE_TEST_TIMEOUT})
endfunction()

# quillmere_add_benchmark(<name> SOURCES <files...> LIBRARIES <targets...>)
# Benchmarks are built with the project but never registered as tests.
function(quillmere_add_benchmark name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBRARIES" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()
