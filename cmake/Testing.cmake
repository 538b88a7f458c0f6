# tessarine_add_qtest(NAME SOURCES... LIBS ... [LABEL label] [ENV k=v ...])
# One QtTest program registered with CTest on the offscreen platform. Tests
# that need a service read its address from the environment tools/test
# exports and QSKIP when it is absent.
function(tessarine_add_qtest name)
  cmake_parse_arguments(ARG "" "LABEL;TIMEOUT" "SOURCES;LIBS;ENV" ${ARGN})
  if(NOT ARG_LABEL)
    set(ARG_LABEL unit)
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} Qt6::Test)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    LABELS ${ARG_LABEL}
    TIMEOUT ${ARG_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TESSARINE_SOURCE_DIR=${PROJECT_SOURCE_DIR};TESSARINE_BUILD_DIR=${PROJECT_BINARY_DIR};${ARG_ENV}")
endfunction()

# Every tst_*.cpp in the calling folder becomes one test linked with LIBS.
function(tessarine_add_qtests_in_folder)
  cmake_parse_arguments(ARG "" "LABEL" "LIBS" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp)
  foreach(src ${tests})
    get_filename_component(name ${src} NAME_WE)
    tessarine_add_qtest(${name} SOURCES ${src} LIBS ${ARG_LIBS} LABEL ${ARG_LABEL})
  endforeach()
endfunction()
