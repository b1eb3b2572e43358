# The engine's and the renderer's test programs as pages (build-web/tests/), run in
# headless Chromium by web/tests/. The HTTPS test needs a TLS server on a thread of
# its own, which a page cannot have: it and its server are not built here.
file(GLOB SUPPORT_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/support/*.cpp)
list(FILTER SUPPORT_SOURCES EXCLUDE REGEX ".*/HttpsTestServer\\.cpp$")
add_library(test_support STATIC ${SUPPORT_SOURCES})
_battlefall_expose_folder(test_support tests/support support_include)
target_include_directories(test_support PUBLIC "${support_include}")
target_link_libraries(test_support PUBLIC GTest::gtest nlohmann_json::nlohmann_json PkgConfig::STB)
target_compile_definitions(test_support PUBLIC BATTLEFALL_SOURCE_DIR="${BATTLEFALL_WEB_ROOT}")

foreach(area engine render)
  add_library(tests_${area}_headers INTERFACE)
  _battlefall_expose_folder(tests_${area}_headers tests/${area} area_include)
  target_include_directories(tests_${area}_headers INTERFACE "${area_include}")
  file(GLOB area_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${area}/*.cpp)
  list(FILTER area_sources EXCLUDE REGEX ".*/HttpGetTest\\.cpp$")
  add_executable(test_${area} ${area_sources})
  set_target_properties(test_${area} PROPERTIES UNITY_BUILD ON)
  target_link_libraries(test_${area} PRIVATE ${TEST_LINKS_${area}} tests_${area}_headers test_support GTest::gtest_main)
  # (The sound and picture tests read the fuzz targets' seeds.)
  battlefall_web_page(test_${area} test_${area} FOLDER tests FILES assets tests/${area} tests/fuzz)
endforeach()
