find_package(GTest REQUIRED)

# nolva_add_test(NAME <name> SOURCES <files...> LIBS <libs...> [QT])
# QT tests run on the offscreen platform so that no display is needed.
# Labels: core (GoogleTest) and ui (Qt Test); tests/CMakeLists.txt gives
# app, e2e, install and a11y.
function(nolva_add_test)
  cmake_parse_arguments(T "QT" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS})
  set_target_properties(${T_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  if(T_QT)
    nolva_precompiled(${T_NAME} UI)
    set_target_properties(${T_NAME} PROPERTIES AUTOMOC ON)
    target_include_directories(${T_NAME} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
    add_test(NAME ${T_NAME} COMMAND ${T_NAME})
    set_tests_properties(${T_NAME} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QTEST_FUNCTION_TIMEOUT=120000"
                                              LABELS ui)
  else()
    nolva_precompiled(${T_NAME} CORE)
    # One entry per suite: a process per case costs ten times the cases.
    add_test(NAME ${T_NAME} COMMAND ${T_NAME})
    set_tests_properties(${T_NAME} PROPERTIES LABELS core)
  endif()
endfunction()
