# Build glue shared by every folder.
#
# Every subsystem folder is one static library made from the .cpp files it
# holds (sw_module); the layer libraries `fw`, `fw_sdl` and `swgame` are
# interface libraries that gather them. Test folders make one GoogleTest
# executable each (sw_test).

set(SW_WARNINGS -Wall -Wextra -Wno-unused-parameter)
# Files per translation unit of the unity build (cmake/Unity.cmake): a
# library's and a test program's; 0 puts all of a target's files in one.
set(SW_UNITY_BATCH 12 CACHE STRING "Source files compiled together in one translation unit")
set(SW_TEST_UNITY_BATCH 8 CACHE STRING "Test files compiled together in one translation unit")

set(SW_SAN_FLAGS "")
if(SW_SANITIZE)
  set(SW_SAN_FLAGS -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
elseif(SW_TSAN)
  set(SW_SAN_FLAGS -fsanitize=thread -fno-omit-frame-pointer)
endif()
if(SW_FUZZ)
  list(APPEND SW_SAN_FLAGS -fsanitize=fuzzer-no-link,address,undefined)
endif()
add_compile_options(${SW_SAN_FLAGS})
add_link_options(${SW_SAN_FLAGS})

# sw_module(NAME name [DEPS target...])
# A static library of every .cpp in the calling folder, include root src/.
function(sw_module)
  cmake_parse_arguments(M "" "NAME" "DEPS" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  sw_static_library(${M_NAME} "${_src}" "${M_DEPS}")
endfunction()

# A static library even while its folder has no sources yet (an empty
# translation unit stands in), so that every target can be linked the same way.
function(sw_static_library name sources deps)
  if(NOT sources)
    set(_empty ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
    file(WRITE ${_empty} "// ${name} has no sources yet\n")
    set(sources ${_empty})
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_compile_options(${name} PRIVATE ${SW_WARNINGS})
  target_link_libraries(${name} PUBLIC ${deps})
endfunction()

# sw_test(NAME name LIBS target... [LABELS label...])
# One GoogleTest executable of every .cpp in the calling folder; every test
# is registered with CTest under the given labels (default: unit).
function(sw_test)
  cmake_parse_arguments(T "" "NAME;RESOURCE_LOCK" "LIBS;LABELS;EXCLUDE" ${ARGN})
  if(NOT T_LABELS)
    set(T_LABELS unit)
  endif()
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(x ${T_EXCLUDE})
    list(REMOVE_ITEM _src ${CMAKE_CURRENT_SOURCE_DIR}/${x})
  endforeach()
  if(NOT _src)
    return()
  endif()
  add_executable(test_${T_NAME} ${_src})
  target_include_directories(test_${T_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_compile_options(test_${T_NAME} PRIVATE ${SW_WARNINGS})
  # A test program's own code is small beside the libraries it calls, which
  # keep the build type's flags: it is compiled at -O1, with line tables
  # only unless SW_TEST_LINE_TABLES is off, its files a few at a time in one
  # translation unit (cmake/Unity.cmake). Names private to a test file must
  # therefore be unique within its folder.
  set_target_properties(test_${T_NAME} PROPERTIES UNITY_BUILD_BATCH_SIZE ${SW_TEST_UNITY_BATCH})
  target_compile_options(test_${T_NAME} PRIVATE
    $<$<CONFIG:RelWithDebInfo>:-O1>
    $<$<AND:$<BOOL:${SW_TEST_LINE_TABLES}>,$<CONFIG:Debug,RelWithDebInfo>>:-g1>)
  target_link_libraries(test_${T_NAME} PRIVATE ${T_LIBS} sw_testsupport GTest::gmock GTest::gtest_main)
  target_compile_definitions(test_${T_NAME} PRIVATE
    SW_SOURCE_DIR="${PROJECT_SOURCE_DIR}" SW_BINARY_DIR="${PROJECT_BINARY_DIR}")
  gtest_discover_tests(test_${T_NAME} DISCOVERY_TIMEOUT 60)
  # The discovery script splits a list-valued LABELS property into separate
  # words, so the labels are set by a second include file that CTest reads
  # after the discovered tests.
  set(_labels_file ${CMAKE_CURRENT_BINARY_DIR}/test_${T_NAME}_labels.cmake)
  file(WRITE ${_labels_file}
    "if(test_${T_NAME}_TESTS)\n"
    "  set_tests_properties(\${test_${T_NAME}_TESTS} PROPERTIES LABELS \"${T_LABELS}\")\n"
    "endif()\n")
  # Tests that share a resource (the X display their windows open on) take
  # turns with every other test holding the same lock.
  if(T_RESOURCE_LOCK)
    file(APPEND ${_labels_file}
      "if(test_${T_NAME}_TESTS)\n"
      "  set_tests_properties(\${test_${T_NAME}_TESTS} PROPERTIES RESOURCE_LOCK \"${T_RESOURCE_LOCK}\")\n"
      "endif()\n")
    # Under the sanitizers the tests that open their windows in their own
    # process draw with SDL's software renderer: the GL driver would be
    # unloaded before the leak check, and what it keeps could then not be
    # told from the game's own leaks (.ci/lsan.supp). The GL renderer is
    # tested by the plain build; the end-to-end tests' games are unchanged.
    if(SW_SANITIZE AND T_RESOURCE_LOCK STREQUAL "display" AND NOT "${T_LABELS}" MATCHES "e2e")
      file(APPEND ${_labels_file}
        "if(test_${T_NAME}_TESTS)\n"
        "  set_tests_properties(\${test_${T_NAME}_TESTS} PROPERTIES ENVIRONMENT \"SDL_RENDER_DRIVER=software\")\n"
        "endif()\n")
    endif()
  endif()
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${_labels_file})
endfunction()

# sw_bench(NAME name LIBS target...)
function(sw_bench)
  cmake_parse_arguments(B "" "NAME" "LIBS" ${ARGN})
  add_executable(bench_${B_NAME} ${B_NAME}.cpp)
  target_include_directories(bench_${B_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_compile_options(bench_${B_NAME} PRIVATE ${SW_WARNINGS})
  target_link_libraries(bench_${B_NAME} PRIVATE ${B_LIBS} benchmark::benchmark)
  target_compile_definitions(bench_${B_NAME} PRIVATE
    SW_SOURCE_DIR="${PROJECT_SOURCE_DIR}" SW_BINARY_DIR="${PROJECT_BINARY_DIR}")
endfunction()

# sw_fuzz(NAME name LIBS target...)
function(sw_fuzz)
  cmake_parse_arguments(F "" "NAME" "LIBS" ${ARGN})
  add_executable(fuzz_${F_NAME} ${F_NAME}.cpp)
  target_include_directories(fuzz_${F_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(fuzz_${F_NAME} PRIVATE ${F_LIBS})
  target_link_options(fuzz_${F_NAME} PRIVATE -fsanitize=fuzzer)
endfunction()
